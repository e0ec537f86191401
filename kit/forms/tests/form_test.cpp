// The form kit in real windows: members that outlive the window, the walk of the child
// controls, twips at the screen's resolution, the modal display and the unload that waits
// for the handlers to return.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/forms/form.h"
#include "kit/forms/twips.h"

namespace kit::forms {
namespace {

using kit::com::Variant;

// A small form that counts its loads and unloads and adds a button and then a frame, so that tests
// can check the walk by index: 0 is cmdOK and 1 is the frame.
class TestForm : public Form {
public:
    int loads = 0;
    int unloads = 0;
    std::wstring remembered;
    std::function<void()> on_load;

protected:
    SIZE client_twips() const override { return SIZE{4500, 3000}; }
    void Form_Load() override {
        ++loads;
        add_control(L"ButtonPlusCtl.ButtonPlus", L"cmdOK", L"ButtonPlus", RECT{120, 120, 1320, 520});
        add_frame(L"Line1", L"Frame", RECT{120, 600, 4000, 625}, RGB(0, 0, 0), false);
        // Nothing in this class clears the flag, yet the tests expect it to be false again after
        // Unload.
        blnLoaded = true;
        if (on_load) on_load();
    }
    void Form_Unload() override { ++unloads; }
};

// Runs the thread's messages until the condition holds or the time limit passes.
template <class F>
bool pump_until(F done, DWORD limit_ms = 5000) {
    const DWORD start = GetTickCount();
    while (!done()) {
        // The unsigned subtraction stays right when the tick count wraps round to zero.
        if (GetTickCount() - start > limit_ms) return false;
        // Wakes after 50 ms even without messages, so that the condition and the time limit are
        // still checked on an idle thread.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
    return true;
}

TEST(Twips, FollowTheScreensResolution) {
    // 1440 twips are one inch, so the expected pixels equal the resolution and the test holds on a
    // screen of any scaling.
    EXPECT_EQ(twips_to_pixels(1440, true), screen_dpi(true));
    EXPECT_EQ(twips_to_pixels(1440, false), screen_dpi(false));
    EXPECT_EQ(pixels_to_twips(screen_dpi(true), true), 1440);
    // At 96 dots per inch this gives left 96, top 48, right 288 and bottom 144: the last two
    // arguments are a size, not a corner.
    const RECT r = twips_rect(1440, 720, 2880, 1440);
    EXPECT_EQ(r.left, screen_dpi(true));
    EXPECT_EQ(r.right - r.left, 2 * screen_dpi(true));
    EXPECT_EQ(r.bottom - r.top, screen_dpi(false));
}

TEST(Form, MembersOutliveTheWindowAndTheControlsAreWalkedInOrder) {
    TestForm form;
    // Set before the window exists and checked after it is gone, to show that the member belongs
    // to the object and not to the window.
    form.remembered = L"kept";
    EXPECT_FALSE(form.blnLoaded);
    form.Load();
    ASSERT_TRUE(form.window_exists());
    EXPECT_TRUE(form.blnLoaded);
    RECT client;
    GetClientRect(form.hwnd(), &client);
    // At 96 dots per inch the client area is 300 by 200 pixels.
    EXPECT_EQ(client.right, twips_to_pixels(4500, true));
    EXPECT_EQ(client.bottom, twips_to_pixels(3000, false));

    const auto controls = form.controls();
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0]->name(), L"cmdOK");
    EXPECT_EQ(controls[0]->kind(), L"ButtonPlus");
    EXPECT_EQ(controls[1]->kind(), L"Frame");
    // Properties by name, the container's (Tag, Left in twips) and the control's own.
    EXPECT_EQ(S_OK, controls[0]->put(L"Caption", Variant(L"OK")));
    EXPECT_EQ(controls[0]->text(L"Caption"), L"OK");
    EXPECT_EQ(S_OK, controls[0]->put(L"Tag", Variant(L"True")));
    EXPECT_EQ(controls[0]->text(L"Tag"), L"True");
    // 120 twips are 8 pixels at 96 dots per inch and 10 at 120, so a trip through pixels loses
    // nothing.
    EXPECT_EQ(controls[0]->text(L"Left"), L"120");
    EXPECT_EQ(S_OK, controls[1]->put(L"Tag", Variant(L"False")));
    EXPECT_EQ(controls[1]->text(L"Tag"), L"False");
    EXPECT_EQ(S_OK, controls[1]->put(L"BackColor", Variant(0xFFFFFFL)));
    EXPECT_EQ(controls[1]->back_colour(), RGB(255, 255, 255));
    EXPECT_TRUE(controls[0]->set_charset(204));

    form.Load();  // loaded already: nothing happens
    EXPECT_EQ(form.loads, 1);
    form.Unload();
    EXPECT_FALSE(form.window_exists());
    EXPECT_FALSE(form.blnLoaded);
    EXPECT_EQ(form.unloads, 1);
    EXPECT_TRUE(form.controls().empty());
    EXPECT_EQ(form.remembered, L"kept");
    // Unloading a form that is not loaded must not run Form_Unload again.
    form.Unload();
    EXPECT_EQ(form.unloads, 1);
}

TEST(Form, AnUnloadInsideAHandlerWaitsUntilTheHandlerHasReturned) {
    TestForm form;
    form.Load();
    // Kept apart from the form, so that the handle can still be tested once the form has let go of
    // its window.
    HWND window = form.hwnd();
    bool window_there_after_unload = false;
    form.handler([&] {
        form.Unload();
        // Sampled inside the handler, right after Unload: both the window and its controls must
        // still be there for the handler's remaining code.
        window_there_after_unload = IsWindow(window) && form.control(L"cmdOK") != nullptr;
    });
    EXPECT_TRUE(window_there_after_unload);
    // The form is already hidden, but Form_Unload has not run: the unload is pending until
    // messages are pumped.
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(form.unloads, 0);
    // The loop carries it out once no handler runs.
    EXPECT_TRUE(pump_until([&] { return !form.window_exists(); }));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(form.unloads, 1);
}

TEST(Form, TheModalDisplayEndsWhenATimerHidesOrUnloadsTheForm) {
    TestForm form;
    form.Load();
    // show_modal blocks, so the timer, which fires inside its message loop, is what ends the
    // display.
    form.set_timer(1, 30, [&] { form.Hide(); });
    form.show_modal();
    EXPECT_TRUE(form.window_exists());
    EXPECT_FALSE(IsWindowVisible(form.hwnd()));

    form.set_timer(1, 30, [&] {
        form.kill_timer(1);
        form.Unload();
    });
    form.show_modal();
    // Whether or not the unload asked for in the timer has already run, the count must end at one.
    form.Unload();
    EXPECT_FALSE(form.window_exists());
    EXPECT_EQ(form.unloads, 1);
}

TEST(Form, ASecondModalDisplayInsideTheFirstRunsNested) {
    TestForm form;
    std::vector<std::wstring> order;
    form.Load();
    // This handler is still running while the second show_modal inside it loops. Timer 2 then
    // unloads the form from the inner loop, which has to end both displays, the inner one first.
    form.set_timer(1, 30, [&] {
        form.kill_timer(1);
        order.push_back(L"hide and show again");
        form.Hide();
        form.set_timer(2, 30, [&] {
            form.kill_timer(2);
            order.push_back(L"unload");
            form.Unload();
        });
        form.show_modal();
        order.push_back(L"inner returned");
    });
    form.show_modal();
    order.push_back(L"outer returned");
    form.Unload();
    EXPECT_EQ(order, (std::vector<std::wstring>{L"hide and show again", L"unload", L"inner returned", L"outer returned"}));
    EXPECT_FALSE(form.window_exists());
}

TEST(Form, TheCloseBoxUnloads) {
    TestForm form;
    form.Load();
    form.Show();
    // Posted rather than sent, so the close is handled from the message loop, as a user's click
    // would be.
    PostMessageW(form.hwnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(pump_until([&] { return !form.window_exists(); }));
    EXPECT_EQ(form.unloads, 1);
}

}  // namespace
}  // namespace kit::forms
