// The store's reading rules for what it finds in the options key, and the button lists.
#include <gtest/gtest.h>

#include "dlgsettings/stored_values.h"

namespace dlgsettings {
namespace {

using kit::com::Variant;

// Rows pair a stored value with what the flag and the short reader must give for it, and the two
// can differ. 70000 is a true flag because it is not zero, yet gives no short because it lies
// above 32767; L"True" is a flag word but no number.
TEST(StoredValues, WrongTypesAndRangesGiveNothing) {
    struct Case {
        Variant stored;
        std::optional<bool> flag;
        std::optional<short> number;
    };
    const Case cases[] = {
        {Variant(1L), true, 1},
        {Variant(-1L), true, -1},
        {Variant(0L), false, 0},
        {Variant(70000L), true, std::nullopt},
        {Variant(-32769L), true, std::nullopt},
        {Variant(32767L), true, 32767},
        {Variant(L"True"), true, std::nullopt},
        {Variant(L"false"), false, std::nullopt},
        {Variant(L"yes"), std::nullopt, std::nullopt},
        {Variant(L" 12 "), true, 12},
        {Variant(L"0"), false, 0},
        {Variant(L"4.5"), std::nullopt, std::nullopt},
        {Variant(L"99999999999999999999"), std::nullopt, std::nullopt},
        {Variant(), std::nullopt, std::nullopt},
    };
    // A failing row is named by its stored value as text; the empty variant has no text, so it
    // shows as (empty).
    for (const Case& c : cases) {
        EXPECT_EQ(stored_flag(c.stored), c.flag) << c.stored.as_string().value_or(L"(empty)");
        EXPECT_EQ(stored_short(c.stored), c.number) << c.stored.as_string().value_or(L"(empty)");
    }
    EXPECT_EQ(stored_text(Variant(42L)), std::wstring(L"42"));
    EXPECT_EQ(stored_text(Variant(L"text")), std::wstring(L"text"));
    EXPECT_EQ(stored_text(Variant()), std::nullopt);
}

TEST(StoredValues, ButtonListsDropTheirLastCharacterAndSplitAtTheBar) {
    using List = std::vector<std::wstring>;
    EXPECT_EQ(read_button_list(L"4_6_7_"), (List{L"4", L"6", L"7"}));
    // The reader takes off the last character whatever it is: here that is the 7, so "4_6_" is
    // split and ends in an empty piece.
    EXPECT_EQ(read_button_list(L"4_6_7"), (List{L"4", L"6", L""}));
    // The lone bar that stands for an empty list loses its one character and gives no pieces.
    EXPECT_EQ(read_button_list(L"_"), List{});
    EXPECT_EQ(read_button_list(L""), List{});
    EXPECT_EQ(read_button_list(L"3_"), List{L"3"});
    EXPECT_EQ(write_button_list({L"4", L"6", L"7"}), L"4_6_7_");
    EXPECT_EQ(write_button_list({}), L"_");
    // The empty third piece still gets its bar, so "4_6_7" comes back as "4_6__" and not as it
    // was.
    EXPECT_EQ(write_button_list(read_button_list(L"4_6_7")), L"4_6__");
}

}  // namespace
}  // namespace dlgsettings
