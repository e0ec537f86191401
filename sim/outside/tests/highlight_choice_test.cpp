// What the highlight-settings window lists and hands back.
#include <gtest/gtest.h>

#include <algorithm>

#include "sim/outside/highlight/highlight_choice.h"
#include "sim/pnr/country_codes.h"

namespace {

using outside::country_choices;
using outside::find_choice;

// Checks the country list built from the engine's table, the search for a key in it, and the
// answers that OK and Cancel produce. A found choice is an optional index into the list that was
// searched, so each test keeps one list and uses it for both steps.
TEST(HighlightChoice, ListsEveryEngineCountryByNameWithItsPrefix) {
    const auto choices = country_choices();
    EXPECT_EQ(TolvoPNR::AllCountries().size(), choices.size());
    EXPECT_TRUE(std::is_sorted(choices.begin(), choices.end(),
                               [](const auto& a, const auto& b) { return a.label < b.label; }));
    auto de = find_choice(choices, L"DE");
    ASSERT_TRUE(de);
    EXPECT_EQ(L"Germany (+49)", choices[*de].label);
    // Every key handed back is one the engine's country by key accepts.
    for (const auto& c : choices) EXPECT_NE(nullptr, TolvoPNR::FindCountryByKey(c.key)) << c.label;
}

TEST(HighlightChoice, FindsKeysWithoutRegardToCase) {
    const auto choices = country_choices();
    struct Case {
        const wchar_t* key;
        const wchar_t* found;  // null: none
    };
    // "USA" is an alias in the engine's free-text search, but here it must find nothing, because
    // only keys count.
    for (const Case& c : {Case{L"us", L"US"}, Case{L"Ch", L"CH"}, Case{L"", nullptr}, Case{L"XX", nullptr},
                          Case{L"USA", nullptr}}) {
        auto at = find_choice(choices, c.key);
        const std::wstring found = at ? choices[*at].key : L"(none)";
        EXPECT_EQ(c.found ? c.found : L"(none)", found) << c.key;
    }
}

TEST(HighlightChoice, OkHandsBackTheChosenKeyAndCancelTheOneItOpenedWith) {
    const auto choices = country_choices();
    // OK takes its key from the list, so a search for "fr" answers "FR", while Cancel below gives
    // back "de" exactly as it was passed in.
    const auto ok = outside::confirmed(choices, *find_choice(choices, L"fr"), false);
    EXPECT_EQ(L"Ok", ok.result);
    EXPECT_EQ(L"FR", ok.country);
    EXPECT_FALSE(ok.highlight);
    const auto cancel = outside::cancelled(L"de", true);
    EXPECT_EQ(L"Cancel", cancel.result);
    EXPECT_EQ(L"de", cancel.country);
    EXPECT_TRUE(cancel.highlight);
}

}  // namespace
