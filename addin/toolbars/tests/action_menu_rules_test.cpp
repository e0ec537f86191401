// The action buttons' plain decisions: shown texts, the drop-down's padding, which click
// runs what, the row's group starts and the attachment names handed on.
#include "addin/toolbars/action_menu_rules.h"
#include "shared/runtime/status_pictures.h"

#include <gtest/gtest.h>

namespace {

using namespace addin::toolbars;

TEST(ActionMenuRules, TextsAreCutAfterTheirLimitAndNameTheHost) {
    // The limit counts the text without its dots. 150 characters pass unchanged, while 151 are cut
    // to 150 and then get the three dots, so a cut tooltip is 153 long.
    EXPECT_EQ(std::wstring(150, L'x'), cut_with_dots(std::wstring(150, L'x'), kTooltipLimit));
    EXPECT_EQ(std::wstring(150, L'x') + L"...", cut_with_dots(std::wstring(151, L'x'), kTooltipLimit));
    EXPECT_EQ(std::wstring(50, L'y'), cut_with_dots(std::wstring(50, L'y'), kMenuCaptionLimit));
    EXPECT_EQ(std::wstring(50, L'y') + L"...", cut_with_dots(std::wstring(51, L'y'), kMenuCaptionLimit));
    // Both placeholders take the host's name. Only the lower-case %s counts as one, so "100%S"
    // comes back as it was.
    EXPECT_EQ(L"Create Outlook contact for Outlook", entry_caption(L"Create %s contact for %s"));
    EXPECT_EQ(L"100%S", entry_caption(L"100%S"));
    EXPECT_EQ(L"To: Bob", recipient_caption(L"Bob", L"To"));
    // An empty prefix drops the colon and blank as well, leaving the bare name.
    EXPECT_EQ(L"Bob", recipient_caption(L"Bob", L""));
    EXPECT_EQ(L"   Tolvo Toolbar for Outlook   ", idle_dropdown_caption());
}

TEST(ActionMenuRules, ShortDropDownCaptionsArePaddedInStepsOfFiveBlanks) {
    const struct {
        size_t length;
        size_t blanks;
    } cases[] = {{0, 50}, {1, 50}, {2, 45}, {4, 45}, {5, 40}, {7, 40}, {8, 35}, {9, 35}, {10, 30}, {12, 30},
                 {13, 25}, {15, 25}, {16, 20}, {18, 20}, {19, 15}, {21, 15}, {22, 10}, {23, 10}, {24, 5},
                 {26, 5}, {27, 0}, {28, 0}, {29, 0}, {409, 0}, {410, 0}, {5000, 0}};
    // The lengths sit on the edges of the steps, each two or three characters wide: 2 to 4 get 45
    // blanks and 5 already gets 40. A caption of 26 still grows to 31, and from 27 on nothing is
    // added.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::wstring text(c.length, L'n');
        EXPECT_EQ(text + std::wstring(c.blanks, L' '), padded_dropdown_caption(text));
    }
}

TEST(ActionMenuRules, WhatAClickRuns) {
    for (long id : {6L, 31L, 7L, 18L, 11L, 8L, 5L, 12L, 14L, 3L, 4L}) EXPECT_TRUE(is_default_candidate(id)) << id;
    for (long id : {1L, 2L, 10L, 13L, 15L, 16L, 17L}) EXPECT_FALSE(is_default_candidate(id)) << id;
    // The range runs one past each end of 0 to 14, so -1 and 15 are checked as refused along with
    // the gaps at 3, 6 and 9.
    for (long type = -1; type <= 15; ++type)
        EXPECT_EQ(type >= 0 && type <= 14 && type != 3 && type != 6 && type != 9, is_single_contact_type(type)) << type;
    EXPECT_TRUE(gathers_from_selection(3, 8));
    // With 0 as the first argument the action id decides: 1, 3 and 4 gather, 14 does not.
    for (long id : {1L, 3L, 4L}) EXPECT_TRUE(gathers_from_selection(0, id));
    EXPECT_FALSE(gathers_from_selection(0, 14));
    // Action 3 turns into 31 when the in-call text is passed; action 5 with an empty text stays
    // itself.
    EXPECT_EQ(31, effective_action_id(3, kInCall));
    EXPECT_EQ(5, effective_action_id(5, L""));
    EXPECT_STREQ(L"LNGNOTENOUGHTOLVONAMES", not_enough_key(8));
    EXPECT_STREQ(L"LNGNOTENOUGHTOLVONAMES", not_enough_key(7));
    EXPECT_STREQ(L"LNGNOTENOUGHINFO", not_enough_key(6));
    // Only the call becomes the hang-up; both become the call again.
    EXPECT_TRUE(is_call_button(3, true));
    EXPECT_FALSE(is_call_button(31, true));
    EXPECT_TRUE(is_call_button(31, false));
    EXPECT_TRUE(is_call_button(3, false));
}

TEST(ActionMenuRules, MenusKeepTheirActions) {
    for (long id : {6L, 7L, 8L, 12L, 18L}) EXPECT_TRUE(single_menu_skips(id)) << id;
    for (long id : {1L, 3L, 4L, 5L, 10L, 11L, 17L}) EXPECT_FALSE(single_menu_skips(id)) << id;
    // The multi menu keeps exactly 6, 7 and 8, which the single menu skips. 12 and 18 are skipped
    // there too but are not kept here, so the two rules are not simple opposites.
    for (long id = 1; id <= 18; ++id) EXPECT_EQ(id >= 6 && id <= 8, multi_menu_keeps(id)) << id;
    EXPECT_TRUE(is_call_out_type(7));
    EXPECT_TRUE(is_call_out_type(13));
    EXPECT_FALSE(is_call_out_type(9));
    // The first button starts a group in each of these rows. After it, going from 0 to 2 starts
    // none, going from 2 to 3 does, and a repeated value does not.
    EXPECT_EQ((std::vector<bool>{true, false, true, false}), quick_launch_group_starts({0, 2, 3, 3}));
    EXPECT_EQ((std::vector<bool>{true, false}), quick_launch_group_starts({0, 0}));
    EXPECT_EQ((std::vector<bool>{true, false}), quick_launch_group_starts({3, 3}));
}

TEST(ActionMenuRules, CallEntriesShowTheStatusPicture) {
    // The comparison is exact, so the mixed case of this name and the upper case of the next are
    // both fixed.
    EXPECT_EQ(L"TolvoOnline.bmp", shared::online_status_bitmap(1));
    EXPECT_EQ(L"TOLVOUNKNOWN.BMP", shared::online_status_bitmap(5));
}

}  // namespace
