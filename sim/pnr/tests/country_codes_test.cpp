/*
 * Checks the country table and its lookups, partly with fixed samples and partly with rules tested
 * on every row. The table tests cover the values, the order and the uniqueness that lookups can
 * build on. The lookup tests then go from free text, from a national number and from leading
 * digits to a country or calling code.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sim/pnr/country_codes.h"

using namespace TolvoPNR;

namespace {

// Turns a missing country into a text, so that a failed lookup can be expected like any other
// result and prints readably. It cannot be mistaken for a key, as those have two letters.
std::wstring KeyOf(const Country* c) { return c ? c->key : L"(none)"; }

}  // namespace

TEST(CountryTable, WellKnownCountriesHaveTheirCodesAndPrefixes) {
    struct Case {
        const wchar_t* key;
        const wchar_t* name;
        int code;
        const wchar_t* trunk;
        const wchar_t* international;
    };
    // The samples include the unusual rows: an empty trunk prefix (Spain), one of two digits
    // (Hungary, "06"), one that is not 0 (Russia, "8") and long international prefixes such as
    // "0011".
    const Case cases[] = {
        {L"US", L"United States", 1, L"1", L"011"},   {L"CA", L"Canada", 1, L"1", L"011"},
        {L"GB", L"United Kingdom", 44, L"0", L"00"},  {L"DE", L"Germany", 49, L"0", L"00"},
        {L"FR", L"France", 33, L"0", L"00"},          {L"ES", L"Spain", 34, L"", L"00"},
        {L"IT", L"Italy", 39, L"", L"00"},            {L"DK", L"Denmark", 45, L"", L"00"},
        {L"NO", L"Norway", 47, L"", L"00"},           {L"EE", L"Estonia", 372, L"", L"00"},
        {L"JP", L"Japan", 81, L"0", L"010"},          {L"AU", L"Australia", 61, L"0", L"0011"},
        {L"RU", L"Russia", 7, L"8", L"810"},          {L"HU", L"Hungary", 36, L"06", L"00"},
        {L"CH", L"Switzerland", 41, L"0", L"00"},     {L"AT", L"Austria", 43, L"0", L"00"},
        {L"NL", L"Netherlands", 31, L"0", L"00"},     {L"IN", L"India", 91, L"0", L"00"},
        {L"CN", L"China", 86, L"0", L"00"},           {L"BR", L"Brazil", 55, L"0", L"00"},
        {L"ZA", L"South Africa", 27, L"0", L"00"},    {L"KR", L"South Korea", 82, L"0", L"001"},
        {L"MX", L"Mexico", 52, L"", L"00"},           {L"SG", L"Singapore", 65, L"", L"001"},
        {L"IE", L"Ireland", 353, L"0", L"00"},        {L"IS", L"Iceland", 354, L"", L"00"},
        {L"AF", L"Afghanistan", 93, L"0", L"00"},     {L"DO", L"Dominican Republic", 1, L"1", L"011"},
    };
    for (const auto& c : cases) {
        const Country* country = FindCountryByKey(c.key);
        // ASSERT ends the test here, because the checks below dereference the pointer.
        ASSERT_NE(country, nullptr) << c.key;
        // EXPECT_STREQ compares the characters; EXPECT_EQ on two wchar_t pointers would compare
        // their addresses.
        EXPECT_STREQ(country->name, c.name) << c.key;
        EXPECT_EQ(country->callingCode, c.code) << c.key;
        // The dialling prefix is the bare calling code without "+": "49" for Germany.
        EXPECT_EQ(country->DiallingPrefix(), std::to_wstring(c.code)) << c.key;
        EXPECT_STREQ(country->trunkPrefix, c.trunk) << c.key;
        EXPECT_STREQ(country->internationalPrefix, c.international) << c.key;
    }
}

TEST(CountryTable, CoversTheWorldWithUniqueKeysAndOneMainCountryPerCode) {
    const auto& all = AllCountries();
    // A lower bound, so that countries can be added without touching the test.
    EXPECT_GE(all.size(), 240u);
    std::set<std::wstring> keys;
    std::set<int> codes, mains;
    for (const auto& c : all) {
        const std::wstring key = c.key;
        EXPECT_TRUE(keys.insert(key).second) << "duplicate key " << key;
        EXPECT_EQ(key.size(), 2u);
        EXPECT_TRUE(key[0] >= L'A' && key[0] <= L'Z' && key[1] >= L'A' && key[1] <= L'Z') << key;
        EXPECT_GT(c.callingCode, 0) << key;
        EXPECT_LT(c.callingCode, 1000) << key;
        // The first character must not be the terminator: an international prefix is required,
        // while a trunk prefix may be empty.
        EXPECT_NE(*c.internationalPrefix, 0) << key;
        codes.insert(c.callingCode);
        if (c.mainOfCode) {
            // insert gives false when the code is already there. Of the countries sharing code 1,
            // such as US, CA and DO, just one may be marked as main.
            EXPECT_TRUE(mains.insert(c.callingCode).second) << "second main country " << key;
        }
    }
    // Every main code is also in codes, so the sets differ only if some code has no main country.
    // With the check above, each code has exactly one.
    EXPECT_EQ(codes, mains) << "every calling code needs a main country";
    // Keys must rise strictly from row to row. They are wrapped in wstring because comparing the
    // raw pointers would order addresses.
    for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(std::wstring(all[i - 1].key), std::wstring(all[i].key));
}

TEST(CountryTable, CallingCodesArePrefixFree) {
    // A code that is the start of another would make "+<digits>" ambiguous.
    std::set<std::wstring> codes;
    // The set folds shared codes into one entry, so that a code is not compared with its own
    // duplicate.
    for (const auto& c : AllCountries()) codes.insert(std::to_wstring(c.callingCode));
    for (const auto& a : codes)
        for (const auto& b : codes)
            if (a != b) {
                // compare gives 0 exactly when b begins with a. Codes 21 and 212 together would
                // fail, since "+212..." could then be read both ways.
                EXPECT_NE(b.compare(0, a.size(), a), 0) << a << " starts " << b;
            }
}

// Covers the tolerance of FindCountry: letter case, outer blanks, dots, a leading "the", accents,
// the curly apostrophe (U+2019) and names in other languages. A shared calling code gives its main
// country, so "1" is US and "7" is RU. Empty or unknown text gives null.
TEST(CountryLookup, FindsCountriesByKeyNameAliasAndCode) {
    const struct {
        const wchar_t* text;
        const wchar_t* key;
    } cases[] = {
        {L"US", L"US"},
        {L"us", L"US"},
        {L"de", L"DE"},
        {L" Germany ", L"DE"},
        {L"GERMANY", L"DE"},
        {L"Deutschland", L"DE"},
        {L"United States of America", L"US"},
        {L"USA", L"US"},
        {L"U.S.A.", L"US"},
        {L"Great Britain", L"GB"},
        {L"the Netherlands", L"NL"},
        {L"Cote d'Ivoire", L"CI"},
        {L"C\u00F4te d\u2019Ivoire", L"CI"},
        {L"Ivory Coast", L"CI"},
        {L"\u00D6sterreich", L"AT"},
        {L"Bosnia and Herzegovina", L"BA"},
        {L"1", L"US"},
        {L"+49", L"DE"},
        {L"7", L"RU"},
        {L"44", L"GB"},
        {L"372", L"EE"},
        {L"af", L"AF"},
        {L"", L"(none)"},
        {L"Atlantis", L"(none)"},
        {L"XX", L"(none)"},
        {L"999", L"(none)"},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyOf(FindCountry(c.text)), c.key) << c.text;
}

TEST(CountryLookup, ListsCountriesWhoseNameStartsWithTheText) {
    // Collected in a set because the order of the matches is not part of what is tested.
    std::set<std::wstring> keys;
    for (const Country* c : LookupCountries(L"united")) keys.insert(c->key);
    EXPECT_EQ(keys, (std::set<std::wstring>{L"AE", L"GB", L"US"}));

    const auto exact = LookupCountries(L"Niger");
    // The size is asserted first, as exact[0] on an empty list would be undefined.
    ASSERT_EQ(exact.size(), 1u) << "an exact name wins over Nigeria";
    EXPECT_STREQ(exact[0]->key, L"NE");

    // Empty text is the start of every name, yet it must list nothing instead of the whole table.
    EXPECT_TRUE(LookupCountries(L"").empty());
    EXPECT_TRUE(LookupCountries(L"Qwerty").empty());
}

// The national number decides between countries that share a code: after 1, a start of 212 gives
// US, 416 gives CA and 809 gives DO. With 39 the leading 0 belongs to the number, and 06698
// separates VA from other numbers of IT. An unknown code gives null.
TEST(CountryLookup, SharedCodesGoToTheCountryOfTheNumberRange) {
    const struct {
        int code;
        const wchar_t* national;
        const wchar_t* key;
    } cases[] = {
        {1, L"2125550123", L"US"},  {1, L"4165550123", L"CA"},  {1, L"8095550123", L"DO"},
        {1, L"8765550123", L"JM"},  {1, L"7875550123", L"PR"},  {7, L"4951234567", L"RU"},
        {7, L"7011234567", L"KZ"},  {44, L"2079460958", L"GB"}, {44, L"1481234567", L"GG"},
        {39, L"0669812345", L"VA"}, {39, L"0612345678", L"IT"}, {358, L"181234567", L"AX"},
        {47, L"79021234", L"SJ"},   {262, L"269123456", L"YT"}, {599, L"91234567", L"CW"},
        {599, L"7171234", L"BQ"},   {49, L"301234567", L"DE"},  {999, L"12345678", L"(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyOf(CountryOfNumber(c.code, c.national)), c.key) << c.code << " " << c.national;
}

// Only the leading digits count: "2125550123" matches code 212 although it could be a US number
// written without its 1. "0049" matches nothing, so an international prefix has to be removed
// before the call.
TEST(CountryLookup, MatchesTheCallingCodeAtTheStartOfDigits) {
    const struct {
        const wchar_t* digits;
        int code;
        size_t length;
    } cases[] = {
        {L"12125550123", 1, 1}, {L"442079460958", 44, 2}, {L"37251234567", 372, 3},
        {L"4930123", 49, 2},    {L"2125550123", 212, 3},  {L"8612345", 86, 2},
        {L"999123", 0, 0},      {L"", 0, 0},              {L"0049", 0, 0},
    };
    for (const auto& c : cases) {
        // 99 is a length no case expects, which proves that MatchCallingCode sets it each time, to
        // 0 when nothing matches.
        size_t length = 99;
        EXPECT_EQ(MatchCallingCode(c.digits, length), c.code) << c.digits;
        EXPECT_EQ(length, c.length) << c.digits;
    }
}
