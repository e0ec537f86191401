// A window that closes while its bar is being built: the close is a message handled inside
// one of the build's calls to the e-mail component. The build must stop quietly on a
// controller that stays alive until it has unwound, with no error report and no error mode.
#include <gtest/gtest.h>

#include "shared/runtime/guard.h"

#include "addin/core/tests/box_answerer.h"
#include "addin/toolbars/tests/toolbar_fixture.h"

namespace {

using addin::toolbars::cToolbar;
using namespace toolbar_testing;

struct WindowCase {
    const char* name;
    bool inspector;
};

const WindowCase kWindows[] = {{"explorer", false}, {"inspector", true}};

class ClosingDuringBuildTest : public ToolbarTest {
protected:
    void SetUp() override {
        start(L"11.0.0.8312");
        // The drop-down's phone-number entries are the component's eighth action.
        for (long id = 1; id <= 8; ++id) actions.emplace_back(id, id);
    }
};

TEST_F(ClosingDuringBuildTest, TheBuildStopsQuietlyAndTheControllerGoesOnceItHasUnwound) {
    // The add-in's own error handler: a report would open its box.
    modErroHandling::subStartRun();
    ASSERT_FALSE(modErroHandling::fncIsErrorMode());
    int reports = 0;
    addin_testing::BoxAnswerer boxes([&](HWND box) {
        ++reports;
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDNO)));
    });
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(c.name);
        kit::com::ComPtr<sim::outlook::CInspector> inspector;
        kit::com::ComPtr<sim::outlook::CExplorer> explorer;
        if (c.inspector) inspector = driver->new_mail();
        else explorer = driver->open_explorer();
        sim::outlook::CWindow* const window =
            c.inspector ? static_cast<sim::outlook::CWindow*>(inspector.get()) : explorer.get();
        ASSERT_TRUE(window);
        // The window's sink holds the only reference, and lets go of it when the window closes.
        std::shared_ptr<cToolbar> owned = cToolbar::create();
        owned->blnInspector = c.inspector;
        owned->ofbCommandBar = holder().fncGetToolbar(late(*window));
        ASSERT_TRUE(owned->ofbCommandBar);
        const std::weak_ptr<cToolbar> watched = owned;
        bool alive_after_close = false;
        on_quick_launch_actions = [&] {
            if (!owned) return;
            driver->close(*window);
            owned->CleanReferences();
            shared::ignoring_errors([&] { owned->ofbCommandBar.call(L"Delete"); });
            owned.reset();
            alive_after_close = !watched.expired();
        };
        cToolbar* const building = owned.get();
        bool is_contact = false;
        building->subAddButtons(is_contact);
        on_quick_launch_actions = nullptr;

        EXPECT_TRUE(alive_after_close) << "the running build keeps its controller";
        EXPECT_TRUE(watched.expired()) << "the controller goes once the build has returned";
        EXPECT_EQ(0, reports);
        EXPECT_FALSE(modErroHandling::fncIsErrorMode());
    }
}

}  // namespace
