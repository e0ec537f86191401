// The pane's arithmetic: slots of the stack, status icons, the pointer test, the name box
// of a drop-down, the popup's origin and entry names.
#include <gtest/gtest.h>

#include "addin/toolbars/taskpane/pane_layout.h"

namespace {

using namespace addin::taskpane;

TEST(PaneLayout, EntriesStackBelowTheBannerDefaultButtonAndSeparators) {
    const long offset = top_offset(kBannerHeight);
    EXPECT_EQ(offset, 73);
    // The first button after the default button and the first separator.
    EXPECT_NEAR(slot_top(kDefaultButtonHeight, offset, StackCounts{1, 0, 1}), 118.8, 1e-9);
    // A separator right after it draws its line 7 below its slot.
    EXPECT_NEAR(slot_top(kDefaultButtonHeight, offset, StackCounts{2, 0, 1}) + kSeparatorLineOffset, 152.6, 1e-9);
    // Drop-downs take a button's slot, separators 15.
    EXPECT_NEAR(slot_top(kDefaultButtonHeight, offset, StackCounts{2, 1, 2}), 26.8 * 3 + 77 + 30, 1e-9);
    EXPECT_EQ(top_offset(0), 0);
}

TEST(PaneLayout, StatusIconsByContactStatus) {
    const struct {
        long status;
        int icon;
    } cases[] = {{1, 1}, {6, 2}, {2, 3}, {3, 4}, {4, 5}, {0, 6}, {5, 6}, {-1, 7}, {7, 7}, {8, 8},
                 // blocked, offline with voicemail, invalid: the offline icon
                 {10, 6}, {9, 6}, {-2, 6}};
    for (const auto& c : cases) EXPECT_EQ(status_icon_index(c.status), c.icon) << c.status;
}

TEST(PaneLayout, ThePointerOnTheRightOrBottomEdgeIsInside) {
    EXPECT_TRUE(pointer_inside(10, 20, 110, 46, 110, 46));
    EXPECT_TRUE(pointer_inside(10, 20, 110, 46, 10, 20));
    EXPECT_FALSE(pointer_inside(10, 20, 110, 46, 111, 30));
    EXPECT_FALSE(pointer_inside(10, 20, 110, 46, 50, 19));
}

TEST(PaneLayout, NameBoxPopupAndNames) {
    EXPECT_EQ(name_box_width(254, 25, 57), 162);
    EXPECT_LE(name_box_width(92, 25, 57), 0);  // too narrow: the box keeps its width
    const Point at = popup_origin(300, 400, 57, 17, 0);
    EXPECT_EQ(at.x, 357);
    EXPECT_EQ(at.y, 417);
    EXPECT_EQ(entry_name(L"ActBtn", 1, nullptr), L"ActBtn1");
    EXPECT_EQ(entry_name(L"Sep", 2, [](const std::wstring& n) { return n == L"Sep2" || n == L"Sep3"; }), L"Sep4");
    EXPECT_EQ(to_short(224.8), 225);
    EXPECT_EQ(to_short(40000), 32767);
}

}  // namespace
