// The button's saved form: what is saved comes back whole, and damaged data is refused
// rather than read as something else.
#include <gtest/gtest.h>

#include "sim/outside/button/button_state.h"

namespace {

using outside::ButtonState;
using outside::load_button_state;
using outside::save_button_state;

// Round-trips a filled and a default button state through the saved form, feeds the loader damaged
// copies of the saved bytes, and looks up menu entries by position. The three tests share this one
// sample. The damage cases write at fixed byte offsets that follow from its caption length, so a
// change here can move them.
ButtonState sample() {
    ButtonState s;
    s.caption = L"      Germany (+49) ...";
    s.back_color = 0x00FFFFFF;
    s.fore_color = 0x80000008;
    s.shadow_color = 0;
    s.enabled = false;
    s.value = true;
    s.back_style = 0;
    s.border_style = 0;
    s.appearance = 0;
    s.alignment = 1;
    s.caption_alignment = 3;
    s.picture_alignment = 5;
    s.focus_style = 0;
    s.word_wrap = false;
    s.use_visual_styles = false;
    s.menu = {{L"1", L"Mobile +49 171 2345678", L"+491712345678"}, {L"2", L"\u00dcbersicht", L""}};
    return s;
}

TEST(ButtonState, SavedFormLoadsBackEveryField) {
    auto loaded = load_button_state(save_button_state(sample()));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(*loaded == sample());
    auto defaults = load_button_state(save_button_state(ButtonState{}));
    ASSERT_TRUE(defaults);
    EXPECT_TRUE(*defaults == ButtonState{});
}

TEST(ButtonState, DamagedFormsAreRefused) {
    const std::vector<uint8_t> good = save_button_state(sample());
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    };
    // The last four rows start as intact copies and are damaged below by index, so inserting or
    // reordering rows means renumbering those lines.
    std::vector<Case> cases = {
        {"empty", {}},
        {"tag only", {good.begin(), good.begin() + 4}},
        {"cut in the last text", {good.begin(), good.end() - 1}},
        {"a byte too many", good},
        {"another version", good},
        {"a flag that is not 0 or 1", good},
        {"a caption longer than the data", good},
    };
    cases[3].data.push_back(0);
    cases[4].data[3] = 2;
    // caption: 4-byte length after the tag, then 23 UTF-16 units; colours (12 bytes); enabled flag
    cases[5].data[4 + 4 + 23 * 2 + 12] = 7;
    // Byte 7 ends the four-byte caption length. Read low byte first, 23 becomes 0x7F000017, far
    // more units than the data holds.
    cases[6].data[7] = 0x7F;
    for (const auto& c : cases) EXPECT_FALSE(load_button_state(c.data)) << c.what;
}

TEST(ButtonState, MenuEntriesAreReadByPositionFromOne) {
    const ButtonState s = sample();
    struct Case {
        long position;
        const wchar_t* key;  // null: no entry
    };
    // With two entries, 0 and 3 lie just outside both ends, and -1 checks that a negative position
    // is not wrapped round.
    for (const Case& c : {Case{0, nullptr}, Case{1, L"1"}, Case{2, L"2"}, Case{3, nullptr}, Case{-1, nullptr}}) {
        const auto* item = outside::menu_item_at(s, c.position);
        EXPECT_EQ(c.key ? c.key : L"(none)", item ? item->key : L"(none)") << c.position;
    }
}

}  // namespace
