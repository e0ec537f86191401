// The error button in each Outlook version and error state: what a bar with other
// controls keeps, its caption, tag, size and picture (as picture objects where the host
// takes them, else pasted with the user's clipboard put back), and what its click does.
#include "addin/toolbars/error_toolbar.h"

#include "addin/toolbars/tests/toolbar_fixture.h"

namespace {

using addin::toolbars::cErrorToolbar;
using namespace toolbar_testing;

// Opens an explorer window in the given Outlook version and fetches the product's bar from it, so
// that each test starts with a bar ready to take the error button.
class ErrorToolbarTest : public ToolbarTest, public ::testing::WithParamInterface<const wchar_t*> {
protected:
    void SetUp() override {
        start(GetParam());
        explorer = driver->open_explorer();
        cOfficeCommandbar_ = holder();
        bar = cOfficeCommandbar_.fncGetToolbar(late(*explorer));
        ASSERT_TRUE(bar);
    }
    long version() const { return _wtol(GetParam()); }

    // Members are destroyed in reverse order, so the bar is released before the explorer and the
    // command bar holder it was fetched from.
    addin::toolbars::cOfficeCommandbar cOfficeCommandbar_;
    ComPtr<sim::outlook::CExplorer> explorer;
    LateObject bar;
};

TEST_P(ErrorToolbarTest, EachStateShowsOneButtonThatDoesItsJob) {
    struct Case {
        short state;
        std::wstring caption;
        bool picture;
    };
    // A state without a look first: a reused button keeps what it showed before.
    const Case cases[] = {
        {3, L"", false},
        {1, L"Download Tolvo", true},
        {2, L"One or more of the components is corrupted or removed. Press the button to uninstall Tolvo Toolbar for "
            L"Outlook.",
         true},
        {4, L"There is a new version of Tolvo Toolbar for Outlook available. You have to upgrade!", true},
        {5, L"Loading...", true},
    };
    // The bar already holds the normal buttons; the first one is reused.
    LateObject controls = bar.object(L"Controls");
    // Three buttons make both halves of the job visible: one is reused and the other two must be
    // gone, as exactly one control is expected afterwards.
    for (int i = 0; i < 3; ++i)
        controls.call(L"Add", {Variant(1L), Variant(1L), kit::com::missing(), kit::com::missing(), Variant(true)});
    error_mode = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        error_state = c.state;
        put_text_on_clipboard(L"the user's own text");
        // This object ends with its turn while the button stays on the bar for the next one. The
        // exact counts after the click would reveal a click handled twice.
        cErrorToolbar error;
        error.subAddErrorToolbar(controls);
        const auto states = host_controls(*host_bar(*explorer));
        ASSERT_EQ(1u, states.size());
        const sim::outlook::ControlState& button = states[0];
        EXPECT_EQ(L"tolvo_tbb_error_button", button.tag);
        EXPECT_EQ(250, button.width);
        EXPECT_EQ(3, button.style);
        EXPECT_EQ(c.caption, button.caption);
        const bool by_property = version() >= 10;
        // Exactly one route may be used. From version 10 on the picture and mask are set and
        // nothing is pasted; below that it is the reverse. The state without a look uses neither.
        EXPECT_EQ(c.picture && by_property, static_cast<bool>(button.picture));
        EXPECT_EQ(c.picture && by_property, static_cast<bool>(button.mask));
        EXPECT_EQ(c.picture && !by_property, button.pasted_face.has_value());
        if (c.picture && !by_property) {
            EXPECT_TRUE(button.pasted_face->mask.has_value());
        }
        EXPECT_EQ(L"the user's own text", clipboard_text());

        // Both records grow over the turns, so the click is judged by the difference: state 2 adds
        // one uninstall, state 4 adds one update check, and the other states add neither.
        const size_t calls = tec_record.calls.size();
        const int uninstalled = uninstalls;
        EXPECT_TRUE(driver->click(*driver->find_control(*explorer, L"tolvo_tbb_error_button")));
        EXPECT_EQ(c.state == 2 ? uninstalled + 1 : uninstalled, uninstalls);
        if (c.state == 4) {
            // Stops the test here if no call was recorded, because the next line reads the last
            // entry.
            ASSERT_EQ(calls + 1, tec_record.calls.size());
            EXPECT_EQ(L"CheckUpdate 4.2.0.17", tec_record.calls.back());
        } else {
            EXPECT_EQ(calls, tec_record.calls.size());
        }
    }
}

// With no control to reuse, a button has to be created, and it must be temporary so that Office
// does not keep it after the host closes.
TEST_P(ErrorToolbarTest, AnEmptyBarGetsANewButton) {
    error_mode = true;
    error_state = 5;
    cErrorToolbar error;
    error.subAddErrorToolbar(bar.object(L"Controls"));
    const auto states = host_controls(*host_bar(*explorer));
    ASSERT_EQ(1u, states.size());
    EXPECT_TRUE(states[0].temporary);
    EXPECT_EQ(L"Loading...", states[0].caption);
}

INSTANTIATE_TEST_SUITE_P(Versions, ErrorToolbarTest, ::testing::ValuesIn(kOutlookVersions), version_name);

TEST(DownloadPage, IsAWebAddress) {
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // prefix and not whether it occurs somewhere in the text.
    EXPECT_EQ(0, std::wstring(addin::toolbars::kDownloadPage).rfind(L"https://", 0));
}

}  // namespace
