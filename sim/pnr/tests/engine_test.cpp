/*
 * Checks ParseText from plain or HTML text to the list of numbers found, along with the engine's
 * caption key, language and current country helpers. Most parse cases go through Request, which
 * fills in text and country, and Cleaned, which runs the parse and keeps the international forms
 * in the order found. Tests that need more set further fields on the request or look at the found
 * entries themselves. The lists are compared whole, so an extra, missing or reordered number fails
 * a case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/pnr/engine.h"

using namespace TolvoPNR;

namespace {

std::vector<std::wstring> Cleaned(const ParseRequest& request) {
    std::vector<std::wstring> numbers;
    for (const auto& n : ParseText(request)) numbers.push_back(n.international);
    return numbers;
}

// Leaves html, maxNumbers and uniqueNumbers at their defaults; a test that depends on one of them
// sets it afterwards.
ParseRequest Request(const wchar_t* text, const wchar_t* country) {
    ParseRequest request;
    request.text = text;
    request.country = country;
    return request;
}

using Numbers = std::vector<std::wstring>;

}  // namespace

TEST(EngineParse, ReadsNationalNumbersAsNumbersOfTheGivenCountry) {
    const wchar_t text[] = L"Call 030 1234567 or +44 20 7946 0958.";
    struct Case {
        const wchar_t* country;
        Numbers expected;
    };
    // For DE, 030 1234567 loses its leading 0 and becomes +49301234567; for af the same digits
    // become +93301234567. With an empty or unknown country the national number is dropped, while
    // the one written with +44 is still found.
    const Case cases[] = {
        {L"DE", {L"+49301234567", L"+442079460958"}},
        {L"de", {L"+49301234567", L"+442079460958"}},
        {L"Germany", {L"+49301234567", L"+442079460958"}},
        {L"Deutschland ", {L"+49301234567", L"+442079460958"}},
        {L"+49", {L"+49301234567", L"+442079460958"}},
        {L"af", {L"+93301234567", L"+442079460958"}},
        {L"", {L"+442079460958"}},
        {L"Atlantis", {L"+442079460958"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Cleaned(Request(text, c.country)), c.expected) << c.country;
}

TEST(EngineParse, HtmlIsReadAsShown) {
    const wchar_t html[] =
        L"<p>call <b>+44 20 7946 0958</b><br>fax:&nbsp;+44&nbsp;20&nbsp;7946&nbsp;0959</p>"
        L"<a href=\"tel:+12125550100\">our office</a></body></html>";
    ParseRequest request = Request(html, L"GB");
    request.html = true;
    const auto found = ParseText(request);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].international, L"+442079460958");
    EXPECT_FALSE(found[0].isFax);
    EXPECT_EQ(found[1].international, L"+442079460959");
    // The no-break spaces stay in asFound, although the international form holds only the plus and
    // digits.
    EXPECT_EQ(found[1].asFound, L"+44\u00A020\u00A07946\u00A00959");
    EXPECT_TRUE(found[1].isFax);

    // The same source as plain text also yields the number in the link's address.
    request.html = false;
    // The second number is lost here, because the literal letters of each nbsp reference now stand
    // between its digit groups.
    EXPECT_EQ(Cleaned(request), (Numbers{L"+442079460958", L"+12125550100"}));
}

TEST(EngineParse, LimitsAndDuplicates) {
    const wchar_t text[] = L"030 1234567, again +49 30 1234567, and 040 7654321.";
    struct Case {
        size_t maxNumbers;
        bool unique;
        Numbers expected;
    };
    // A maxNumbers of 0 means no limit. The case 2 with true shows that duplicates don't use up
    // the limit: the second spelling of +49301234567 is passed over and +49407654321 still gets
    // in.
    const Case cases[] = {
        {0, false, {L"+49301234567", L"+49301234567", L"+49407654321"}},
        {0, true, {L"+49301234567", L"+49407654321"}},
        {1, false, {L"+49301234567"}},
        {2, false, {L"+49301234567", L"+49301234567"}},
        {2, true, {L"+49301234567", L"+49407654321"}},
        {9, true, {L"+49301234567", L"+49407654321"}},
    };
    for (const auto& c : cases) {
        ParseRequest request = Request(text, L"DE");
        request.maxNumbers = c.maxNumbers;
        request.uniqueNumbers = c.unique;
        EXPECT_EQ(Cleaned(request), c.expected) << c.maxNumbers << " " << c.unique;
    }
}

TEST(EngineParse, CaptionKeysNameTheKindOfNumber) {
    const auto found = ParseText(Request(L"Tel. 030 1234567\nMobile: 0171 2345678\nFax 030 1234568\n"
                                         L"Tel./Fax 030 1234569",
                                         L"DE"));
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(CaptionKey(found[0]), L"LNGPHONE");
    EXPECT_EQ(CaptionKey(found[1]), L"LNGMOBILE");
    EXPECT_EQ(CaptionKey(found[2]), L"LNGFAX");
    EXPECT_TRUE(found[2].faxOnly);
    // A shared Tel./Fax line has the same key as a pure fax line, so only faxOnly tells them
    // apart.
    EXPECT_EQ(CaptionKey(found[3]), L"LNGFAX");
    EXPECT_FALSE(found[3].faxOnly);
}

TEST(EngineLanguage, EnglishOnly) {
    for (const wchar_t* code : {L"en", L"EN", L"En"}) EXPECT_TRUE(IsEngineLanguage(code)) << code;
    for (const wchar_t* code : {L"", L"de", L"eng", L"en-US", L"e"}) EXPECT_FALSE(IsEngineLanguage(code)) << code;
}

TEST(EngineCurrentCountry, LocationThenLocaleThenUnitedStates) {
    struct Case {
        const wchar_t* location;
        const wchar_t* locale;
        const wchar_t* expected;
    };
    // An unknown code counts like an empty one: ZZ with fr falls through to FR, and XX with YY to
    // US.
    const Case cases[] = {
        {L"DE", L"FR", L"DE"}, {L"", L"FR", L"FR"}, {L"ZZ", L"fr", L"FR"},
        {L"", L"", L"US"},     {L"XX", L"YY", L"US"}, {L"ee", L"", L"EE"},
    };
    for (const auto& c : cases) {
        const Country* country = ChooseCurrentCountry(c.location, c.locale);
        ASSERT_NE(country, nullptr) << c.location << "/" << c.locale;
        EXPECT_STREQ(country->key, c.expected) << c.location << "/" << c.locale;
    }
}
