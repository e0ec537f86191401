// The dialogs' check box, option and heading controls in a real window: the Click events
// each change raises, the caption area that flips a check box but not an option, the
// white background and the heading's caption.
#include <windows.h>

#include <gtest/gtest.h>

#include "kit/controls/container_window.h"
#include "kit/testing/window_answer.h"
#include "shared/dialogs/caption_controls.h"

namespace {

using shared::dialogs::zuscCheckbox;
using shared::dialogs::zuscHeading;
using shared::dialogs::zuscOption;

void pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

void key(HWND window) {
    SendMessageW(window, WM_KEYDOWN, 'A', 1);
    SendMessageW(window, WM_KEYUP, 'A', 0xC0000001);
    pump();
}

class CaptionControls : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(form.create(nullptr, RECT{100, 100, 600, 400}, WS_POPUP | WS_VISIBLE));
    }
    kit::controls::ContainerWindow form;
    int clicks = 0;
};

TEST_F(CaptionControls, ACheckBoxRaisesClickForEveryChangeAndOnceMoreForAFlip) {
    zuscCheckbox box;
    ASSERT_TRUE(box.create(form.handle(), 120, 120, 6000, 400));
    box.Click = [&] { ++clicks; };
    box.put_Value(true);  // unchecked: the change and the write
    EXPECT_EQ(clicks, 2);
    box.put_Value(true);  // checked already: the write alone
    EXPECT_EQ(clicks, 3);
    EXPECT_TRUE(box.Value());

    clicks = 0;
    kit::testing::press_where_it_lands(box.caption_area());
    pump();  // a press on the caption flips it: two clicks
    EXPECT_FALSE(box.Value());
    EXPECT_EQ(clicks, 2);
    key(box.check_window());
    EXPECT_TRUE(box.Value());
    EXPECT_EQ(clicks, 4);
    SendMessageW(box.check_window(), BM_CLICK, 0, 0);  // the small box itself: the change
    pump();
    EXPECT_FALSE(box.Value());
    EXPECT_EQ(clicks, 5);

    box.put_Caption(L"Open the contact");
    EXPECT_EQ(box.Caption(), L"Open the contact");
    box.put_Enabled(false);
    EXPECT_FALSE(box.Enabled());
    EXPECT_FALSE(box.WhiteBG());
    box.put_WhiteBG(true);
    EXPECT_TRUE(box.WhiteBG());
    box.put_WhiteBG(false);
    EXPECT_TRUE(box.WhiteBG());
}

TEST_F(CaptionControls, AnOptionRaisesClickWhenSelectedAndIgnoresItsCaption) {
    zuscOption option;
    ASSERT_TRUE(option.create(form.handle(), 120, 700, 6000, 465));
    option.Click = [&] { ++clicks; };
    option.put_Value(false);
    EXPECT_EQ(clicks, 0);
    option.put_Value(true);  // becoming selected, and the write
    EXPECT_EQ(clicks, 2);
    option.put_Value(true);
    EXPECT_EQ(clicks, 3);

    clicks = 0;
    kit::testing::press_where_it_lands(option.caption_area());
    pump();
    EXPECT_TRUE(option.Value());
    EXPECT_EQ(clicks, 0);
    key(option.option_window());  // selected: unselected, one click
    EXPECT_FALSE(option.Value());
    EXPECT_EQ(clicks, 1);
    key(option.option_window());  // unselected: selected, two clicks
    EXPECT_TRUE(option.Value());
    EXPECT_EQ(clicks, 3);
    option.put_Caption(L"Away");
    EXPECT_EQ(option.Caption(), L"Away");
}

TEST_F(CaptionControls, AHeadingKeepsItsCaptionAsWritten) {
    zuscHeading heading;
    ASSERT_TRUE(heading.create(form.handle(), 120, 1500, 5775, 420));
    EXPECT_EQ(heading.Caption(), L"");
    heading.put_Caption(L"  Calendar & status  ");
    EXPECT_EQ(heading.Caption(), L"  Calendar & status  ");
}

}  // namespace
