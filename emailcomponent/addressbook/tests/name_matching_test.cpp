// Name tests of the address book: the word list, the same words in any order, the
// abbreviation match, and the keys the finders look names up by.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emailcomponent/addressbook/name_matching.h"
#include "emailcomponent/addressbook/text_services.h"

namespace tec::addressbook {
namespace {

using Words = std::vector<std::wstring>;

// Runs of separators, and those at either end, give no empty words. A repeat is dropped only next
// to its twin: in "a a b a" the second "a" goes, but the last one stays because "b" stands
// between.
TEST(SplitNameWords, CutsAtBlanksAndCommasAndDropsNeighbourRepeats) {
    struct Case {
        const wchar_t* text;
        Words words;
    } cases[] = {
        {L" john,, smith ", {L"john", L"smith"}},
        {L"a a b a", {L"a", L"b", L"a"}},
        {L",", {}},
        {L"", {}},
        {L"smith, john", {L"smith", L"john"}},
        {L"Anna anna", {L"Anna", L"anna"}},  // case counts
    };
    for (const Case& c : cases) EXPECT_EQ(c.words, split_name_words(c.text)) << "text: \"" << testing::PrintToString(std::wstring(c.text)) << "\"";
}

// For the abbreviation test, a is the stored name and b the one it is compared with.
struct NamePair {
    const wchar_t* a;
    const wchar_t* b;
    bool expected;
};

// The comparison works on the split words, which is why "john" equals "john john": the neighbour
// repeat is gone before the words are compared. Empty text equals nothing, not even itself,
// whereas "," and " " are not empty and have equal, empty word lists.
TEST(NamesEqual, SameWordsInAnyOrder) {
    const NamePair cases[] = {
        {L"john smith", L"smith john", true},
        {L"john smith", L"john smith,", true},
        {L"john", L"john john", true},
        {L"john smith", L"john", false},
        {L"", L"", false},
        {L"john smith", L"john a smith", false},
        {L"john smith", L"smith, john", true},
        {L"josé müller", L"müller josé", true},
        {L"jose muller", L"josé müller", false},  // accents count
        {L"John Smith", L"john smith", false},    // callers lower-case first
        {L",", L" ", true},                      // two names without words
    };
    for (const NamePair& c : cases)
        EXPECT_EQ(c.expected, names_equal(c.a, c.b)) << testing::PrintToString(std::wstring(c.a)) << " / "
                                                      << testing::PrintToString(std::wstring(c.b));
}

// A word ending in "..." matches a word that begins with the rest of it, so "sm..." fits "smith".
// Names must still agree as a whole: "john smith" does not match "john smith jr". In the last row
// the pairs a-a, c-c and again a-a come to three, the word count of both names, so "d" goes
// unnoticed.
TEST(NamesMatchPrefix, AbbreviationsEndInEllipsis) {
    const NamePair cases[] = {
        {L"john smith", L"john sm...", true},
        {L"john smith", L"jo... sm...", true},
        {L"john smith", L"john", false},
        {L"john smith", L"...", false},  // the one dotted word matches both words
        {L"john smith", L"john smith", true},
        {L"john smith", L"smith john", true},
        {L"john smith jr", L"john smith", false},
        {L"jo... smith", L"john smith", true},  // the stored name may abbreviate too
        {L"john smith", L"", false},
        {L"j...n smith", L"johnny smith", false},  // "..." inside a word is removed: "jn"
        {L"a c a", L"a c d", true},                // repeated words are counted per pair
    };
    for (const NamePair& c : cases)
        EXPECT_EQ(c.expected, names_match_prefix(c.a, c.b)) << testing::PrintToString(std::wstring(c.a)) << " / "
                                                             << testing::PrintToString(std::wstring(c.b));
}

// The key must agree with names_equal in both directions: a differing key for equal names would
// lose a match in a lookup, and a shared key for unequal names would give a false one. The empty
// string cannot join this list, since names_equal says false for it against itself while its key
// equals itself.
TEST(NamesEqualKey, EqualKeysExactlyForEqualNames) {
    const wchar_t* names[] = {L"john smith", L"smith john", L"smith, john", L"john", L"john john", L"jon smith",
                              L"josé müller", L"müller, josé", L"jose muller", L"a b a", L"a b", L"b a b", L",", L" "};
    // Both loops run over the same 14 names, so the 196 checks include each name with itself and
    // each pair in both orders.
    for (const wchar_t* a : names)
        for (const wchar_t* b : names)
            EXPECT_EQ(names_equal(a, b), names_equal_key(a) == names_equal_key(b))
                << testing::PrintToString(std::wstring(a)) << " / " << testing::PrintToString(std::wstring(b));
}

// The test does not say which texts are equal; it asks only that the key and the comparison agree.
// The texts are ones where a locale comparison may differ from a plain one: sharp s, ligatures,
// composed and combining accents, hyphens, a control character, a soft hyphen, and the dotted
// capital I.
TEST(LocaleKey, EqualKeysExactlyForLocaleEqualTexts) {
    const wchar_t* texts[] = {L"strasse", L"stra\u00dfe", L"aerial", L"\u00e6rial", L"caf\u00e9", L"cafe\u0301",
                              L"cafe", L"co-op", L"coop", L"a\u0001b", L"ab", L"Ab", L"alice@example.com",
                              L"alice@example.com\u00ad", L"\u0130stanbul", L"i\u0307stanbul"};
    for (const wchar_t* a : texts)
        for (const wchar_t* b : texts)
            EXPECT_EQ(locale_equal(a, b), locale_key(a) == locale_key(b))
                << testing::PrintToString(std::wstring(a)) << " / " << testing::PrintToString(std::wstring(b));
}

TEST(TextServices, CaseMappingAndAnsiRoundTrip) {
    EXPECT_EQ(L"müller", lower_case(L"MÜLLER"));
    EXPECT_EQ(L"ABC", upper_case(L"abc"));
    EXPECT_EQ(L"José", ansi_round_trip(L"José"));  // the test prefix runs with code page 1252
    // These four Cyrillic letters have no place in code page 1252. Each comes back as one other
    // character, so the length stays 4 while the first letter is gone.
    std::wstring cyrillic = ansi_round_trip(L"\u0418\u0432\u0430\u043d");
    EXPECT_EQ(4u, cyrillic.size());
    EXPECT_EQ(std::wstring::npos, cyrillic.find(L'\u0418'));
}

}  // namespace
}  // namespace tec::addressbook
