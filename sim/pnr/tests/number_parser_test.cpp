/*
 * Checks the number parser on free text, from spotting a number to its international form,
 * country, display form, extension and label. FindNumbers is tested for lists of hits, ParseNumber
 * for the details of a single hit, and CleanNumber for turning one field and a country text into
 * an international number. In builds the options for the first two, with a default country that
 * decides how numbers without a calling code are read. The tables pair inputs that must be found
 * with lookalikes that must be skipped, so loosening a rule for one table is likely to show up in
 * another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/pnr/number_parser.h"

using namespace TolvoPNR;

namespace {

// A null key means no default country, which leaves only numbers that carry their own calling
// code.
ParseOptions In(const wchar_t* key) {
    ParseOptions options;
    options.defaultCountry = key ? FindCountryByKey(key) : nullptr;
    return options;
}

std::vector<std::wstring> Cleaned(const std::wstring& text, const wchar_t* defaultKey) {
    std::vector<std::wstring> numbers;
    for (const auto& n : FindNumbers(text, In(defaultKey))) numbers.push_back(n.international);
    return numbers;
}

}  // namespace

TEST(NumberFinder, FindsNumbersInFreeText) {
    struct Case {
        const wchar_t* text;
        const wchar_t* defaultKey;
        const wchar_t* asFound;
        const wchar_t* international;
        const wchar_t* country;
        const wchar_t* display;
    };
    // The default country supplies the prefixes to strip: 8 in Russia, 06 in Hungary, 1 in the US.
    // Italy keeps its leading 0, so 06 1234 5678 becomes +390612345678. Where countries share the
    // code +1, the area code decides: 809 gives DO and 416 gives CA, whatever the default. The
    // display form keeps the digit groups as written but puts single blanks between them, so
    // 030/123 45 67 becomes +49 30 123 45 67.
    const Case cases[] = {
        {L"Call me at +49 (0)30 1234567 tomorrow", L"US", L"+49 (0)30 1234567", L"+49301234567", L"DE",
         L"+49 30 1234567"},
        {L"Tel. 030/123 45 67", L"DE", L"030/123 45 67", L"+49301234567", L"DE", L"+49 30 123 45 67"},
        {L"Office: (212) 555-0123.", L"US", L"(212) 555-0123", L"+12125550123", L"US", L"+1 212 555 0123"},
        {L"Dial 1-800-555-0199 now", L"US", L"1-800-555-0199", L"+18005550199", L"US", L"+1 800 555 0199"},
        {L"London +44 20 7946 0958", L"DE", L"+44 20 7946 0958", L"+442079460958", L"GB", L"+44 20 7946 0958"},
        {L"London 0044 20 7946 0958", L"DE", L"0044 20 7946 0958", L"+442079460958", L"GB", L"+44 20 7946 0958"},
        {L"from the US: 011 44 20 7946 0958", L"US", L"011 44 20 7946 0958", L"+442079460958", L"GB",
         L"+44 20 7946 0958"},
        {L"Paris 01 23 45 67 89", L"FR", L"01 23 45 67 89", L"+33123456789", L"FR", L"+33 1 23 45 67 89"},
        {L"Tallinn +372 5123 4567", L"DE", L"+372 5123 4567", L"+37251234567", L"EE", L"+372 5123 4567"},
        {L"Tokyo 03-1234-5678", L"JP", L"03-1234-5678", L"+81312345678", L"JP", L"+81 3 1234 5678"},
        {L"Roma 06 1234 5678", L"IT", L"06 1234 5678", L"+390612345678", L"IT", L"+39 06 1234 5678"},
        {L"Roma +39 06 1234 5678", L"DE", L"+39 06 1234 5678", L"+390612345678", L"IT", L"+39 06 1234 5678"},
        {L"Madrid 912 34 56 78", L"ES", L"912 34 56 78", L"+34912345678", L"ES", L"+34 912 34 56 78"},
        {L"Moskva 8 (495) 123-45-67", L"RU", L"8 (495) 123-45-67", L"+74951234567", L"RU", L"+7 495 123 45 67"},
        {L"Budapest 06 1 234 5678", L"HU", L"06 1 234 5678", L"+3612345678", L"HU", L"+36 1 234 5678"},
        {L"Sydney (02) 9876 5432", L"AU", L"(02) 9876 5432", L"+61298765432", L"AU", L"+61 2 9876 5432"},
        {L"Santo Domingo (809) 555-1234", L"US", L"(809) 555-1234", L"+18095551234", L"DO", L"+1 809 555 1234"},
        {L"Toronto +1 416 555 0123", L"DE", L"+1 416 555 0123", L"+14165550123", L"CA", L"+1 416 555 0123"},
        {L"US style 212.555.0123", L"US", L"212.555.0123", L"+12125550123", L"US", L"+1 212 555 0123"},
        {L"written solid +4930123456789", L"US", L"+4930123456789", L"+4930123456789", L"DE", L"+49 30123456789"},
        {L"no-break\u00A0blanks 030\u00A01234567", L"DE", L"030\u00A01234567", L"+49301234567", L"DE",
         L"+49 30 1234567"},
        {L"switchboard and extension 030 1234-567", L"DE", L"030 1234-567", L"+49301234567", L"DE",
         L"+49 30 1234 567"},
        {L"(030) 1234567", L"DE", L"(030) 1234567", L"+49301234567", L"DE", L"+49 30 1234567"},
        {L"Tel:+49-30-1234567", L"DE", L"+49-30-1234567", L"+49301234567", L"DE", L"+49 30 1234567"},
    };
    for (const auto& c : cases) {
        const auto found = FindNumbers(c.text, In(c.defaultKey));
        // Exactly one hit is required, so a number split in two fails as much as one that is
        // missed. The check is fatal because found[0] is read next.
        ASSERT_EQ(found.size(), 1u) << c.text;
        const auto& n = found[0];
        EXPECT_EQ(n.asFound, c.asFound) << c.text;
        // start and length count characters in the text passed in, so cutting that range out must
        // give asFound again.
        EXPECT_EQ(std::wstring(c.text).substr(n.start, n.length), n.asFound) << c.text;
        EXPECT_EQ(n.international, c.international) << c.text;
        ASSERT_NE(n.country, nullptr) << c.text;
        EXPECT_STREQ(n.country->key, c.country) << c.text;
        EXPECT_EQ(n.display, c.display) << c.text;
        // In 030 1234-567 the part after the hyphen belongs to the number and is not taken for an
        // extension.
        EXPECT_TRUE(n.extension.empty()) << c.text;
    }
}

TEST(NumberFinder, KeepsTheDigitsAsWrittenAndTheNationalNumber) {
    // The default country is France, yet the 0049 in the text wins and the number is read as
    // German.
    const auto n = ParseNumber(L"Tel. 0049 (0)30 123-4567", In(L"FR"));
    ASSERT_TRUE(n);
    // digits keeps each digit as typed, including the 00 and the bracketed 0; national drops the
    // 00, the 49 and that 0, leaving 301234567.
    EXPECT_EQ(n->digits, L"00490301234567");
    EXPECT_EQ(n->national, L"301234567");
    EXPECT_EQ(n->international, L"+49301234567");
    EXPECT_TRUE(n->writtenInternational);

    const auto national = ParseNumber(L"030 1234567", In(L"DE"));
    ASSERT_TRUE(national);
    EXPECT_FALSE(national->writtenInternational);
}

TEST(NumberFinder, SkipsWhatIsNotAPhoneNumber) {
    const struct {
        const char* what;
        const wchar_t* text;
    } cases[] = {
        {"a date with dots", L"on 21.12.2026 at noon"},
        {"a date with slashes", L"due 12/21/2026"},
        {"a short date", L"on 21.12.26"},
        {"an ISO date", L"on 2026-12-21"},
        {"a time", L"at 12:30"},
        {"a time with seconds", L"at 12:30:45"},
        {"a year", L"since 1999"},
        {"a short number", L"room 4711"},
        {"an emergency number", L"call 112"},
        {"a German postal code", L"Hauptstr. 5, 10115 Berlin"},
        {"a US ZIP+4 code", L"New York, NY 10001-1234"},
        {"an amount", L"EUR 1.234.567 paid"},
        {"an IP address", L"host 192.168.100.200"},
        {"an IBAN", L"IBAN DE89 3704 0044 0532 0130 00"},
        {"digits glued to letters", L"order AB12345678 shipped"},
        {"digits followed by letters", L"ref 12345678abc"},
        {"an e-mail address", L"write to 0301234567@example.com"},
        {"too long for E.164", L"+49 30 1234567890123456"},
        {"a number without area code in North America", L"call 555-0123"},
        {"a North American area code starting with 1", L"+1 123 555 0123"},
        {"an unknown calling code", L"+999 1234 5678"},
        {"digits in a word with a hyphen", L"ISBN-13: 978-3-16-148410-0"},
    };
    // With the US as default country a national reading is possible, so these texts are refused
    // for their form and not for want of a country.
    for (const auto& c : cases) EXPECT_EQ(Cleaned(c.text, L"US"), std::vector<std::wstring>{}) << c.what;
    // Tried with Germany as well, since what passes for a national number depends on the default
    // country.
    EXPECT_EQ(Cleaned(L"on 21.12.2026 at 12:30", L"DE"), std::vector<std::wstring>{});
}

TEST(NumberFinder, NeedsADefaultCountryForNationalNumbers) {
    EXPECT_EQ(Cleaned(L"030 1234567", nullptr), std::vector<std::wstring>{});
    EXPECT_EQ(Cleaned(L"030 1234567 or +44 20 7946 0958", nullptr),
              std::vector<std::wstring>{L"+442079460958"});
}

TEST(NumberFinder, FindsSeveralNumbersInOrder) {
    // The slash plays two parts here: inside 030/123 45 67 it joins the groups of one number,
    // while with blanks around it, between 0171 2345678 and 0172 3456789, it separates two. Commas
    // and line breaks also end a number.
    const std::wstring text =
        L"Tel. 030/123 45 67, Fax 030/123 45 68\r\nMobil: 0171 2345678 / 0172 3456789; "
        L"Paris: +33 1 23 45 67 89";
    EXPECT_EQ(Cleaned(text, L"DE"), (std::vector<std::wstring>{L"+49301234567", L"+49301234568",
                                                               L"+491712345678", L"+491723456789",
                                                               L"+33123456789"}));
}

TEST(NumberFinder, ReadsExtensions) {
    const struct {
        const wchar_t* text;
        const wchar_t* defaultKey;
        const wchar_t* asFound;
        const wchar_t* international;
        const wchar_t* extension;
    } cases[] = {
        {L"(212) 555-0123 ext. 45 today", L"US", L"(212) 555-0123 ext. 45", L"+12125550123", L"45"},
        {L"(212) 555-0123 ext 45", L"US", L"(212) 555-0123 ext 45", L"+12125550123", L"45"},
        {L"(212) 555-0123 Ext: 45", L"US", L"(212) 555-0123 Ext: 45", L"+12125550123", L"45"},
        {L"(212) 555-0123 extension 4567", L"US", L"(212) 555-0123 extension 4567", L"+12125550123", L"4567"},
        {L"212-555-0123x45", L"US", L"212-555-0123x45", L"+12125550123", L"45"},
        {L"212-555-0123 x 45", L"US", L"212-555-0123 x 45", L"+12125550123", L"45"},
        {L"+44 20 7946 0958 #123", L"US", L"+44 20 7946 0958 #123", L"+442079460958", L"123"},
        {L"+44 20 7946 0958, ext. 9", L"US", L"+44 20 7946 0958, ext. 9", L"+442079460958", L"9"},
        {L"+44 20 7946 0958 extra", L"US", L"+44 20 7946 0958", L"+442079460958", L""},
        {L"+44 20 7946 0958 x1234567", L"US", L"+44 20 7946 0958", L"+442079460958", L""},
    };
    for (const auto& c : cases) {
        const auto n = ParseNumber(c.text, In(c.defaultKey));
        ASSERT_TRUE(n) << c.text;
        EXPECT_EQ(n->asFound, c.asFound) << c.text;
        EXPECT_EQ(n->international, c.international) << c.text;
        EXPECT_EQ(n->extension, c.extension) << c.text;
    }
    const auto n = ParseNumber(L"(212) 555-0123 ext. 45", In(L"US"));
    ASSERT_TRUE(n);
    // The display form writes the extension in one fixed way, after the number.
    EXPECT_EQ(n->display, L"+1 212 555 0123 ext. 45");
}

TEST(NumberFinder, TellsFaxAndMobileNumbersByTheirLabel) {
    const struct {
        const wchar_t* text;
        const wchar_t* label;
        bool fax;
        bool faxOnly;
    } cases[] = {
        {L"Fax: 030 1234567", L"Fax", true, true},
        {L"Telefax 030 1234567", L"Fax", true, true},
        {L"Tel./Fax: 030 1234567", L"Fax", true, false},
        {L"Phone: 030 1234567", L"Phone", false, false},
        {L"Mobile: 0171 2345678", L"Mobile", false, false},
        {L"Handy 0171 2345678", L"Mobile", false, false},
        {L"call 030 1234567", L"Phone", false, false},
        {L"Fax\r\n030 1234567", L"Phone", false, false},
    };
    for (const auto& c : cases) {
        const auto n = ParseNumber(c.text, In(L"DE"));
        ASSERT_TRUE(n) << c.text;
        EXPECT_EQ(n->label, c.label) << c.text;
        EXPECT_EQ(n->isFax, c.fax) << c.text;
        EXPECT_EQ(n->faxOnly, c.faxOnly) << c.text;
    }
}

TEST(NumberFinder, HonoursTheDigitLimits) {
    ParseOptions options = In(L"DE");
    options.minDigits = 8;  // counted as written, trunk prefix included
    // 030 1234 has 7 digits and misses the minimum by one; 030 12345 has 8 and just passes.
    EXPECT_FALSE(ParseNumber(L"030 1234", options));
    EXPECT_TRUE(ParseNumber(L"030 12345", options));
    options.maxDigits = 12;  // counted in the international form: 49 and 30 12345678
    EXPECT_TRUE(ParseNumber(L"030 12345678", options));
    // 49 and 30 123456789 make 13 digits, one more than allowed.
    EXPECT_FALSE(ParseNumber(L"030 123456789", options));
}

TEST(NumberCleaning, GivesTheInternationalFormForTheCountry) {
    // The country may be a key in either case, a name or a bare calling code. An empty result is
    // the sole sign of failure, be it for an unknown country, a text without a number or a
    // national number without a country. The prefix for calls abroad follows the country, 010 for
    // Japan and 0011 for Australia, whereas 0049 is understood even with none. After an explicit
    // calling code a leading 0 is dropped for +49 but kept for +39.
    const struct {
        const wchar_t* number;
        const wchar_t* country;
        const wchar_t* cleaned;
    } cases[] = {
        {L"030 1234567", L"DE", L"+49301234567"},
        {L"030 1234567", L"de", L"+49301234567"},
        {L"030 1234567", L"Germany", L"+49301234567"},
        {L"030 1234567", L"49", L"+49301234567"},
        {L"+49 30 1234567", L"", L"+49301234567"},
        {L"+49 (0)30 1234567", L"US", L"+49301234567"},
        {L"0049301234567", L"", L"+49301234567"},
        {L"(212) 555-0123", L"US", L"+12125550123"},
        {L"212 555 0123", L"United States", L"+12125550123"},
        {L"1 (212) 555-0123", L"US", L"+12125550123"},
        {L"01 23 45 67 89", L"FR", L"+33123456789"},
        {L"5123 4567", L"EE", L"+37251234567"},
        {L"03-1234-5678", L"JP", L"+81312345678"},
        {L"010 44 20 7946 0958", L"JP", L"+442079460958"},
        {L"0011 49 30 1234567", L"AU", L"+49301234567"},
        {L"030 1234567 ", L"DE", L"+49301234567"},
        // The caller's retry with the default calling code in front of a national number.
        {L"+49030 1234567", L"", L"+49301234567"},
        {L"+3906 1234 5678", L"", L"+390612345678"},
        {L"030 1234567", L"", L""},
        {L"030 1234567", L"Atlantis", L""},
        {L"12:30", L"DE", L""},
        {L"", L"DE", L""},
        {L"no number here", L"DE", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanNumber(c.number, c.country), c.cleaned) << c.number << " / " << c.country;
}

TEST(NumberCleaning, NumbersWrittenDifferentlyCleanAlike) {
    // The dotted form has to be read as a number even though dates, amounts and addresses with
    // dots are skipped.
    const wchar_t* forms[] = {L"+49 30 1234567", L"+49 (0)30 123 45 67", L"0049 30 1234567",
                              L"030/1234567",    L"(030) 123-4567",      L"030.123.4567"};
    for (const wchar_t* form : forms) EXPECT_EQ(CleanNumber(form, L"DE"), L"+49301234567") << form;
}
