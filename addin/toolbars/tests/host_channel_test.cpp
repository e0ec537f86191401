// The toolbars on the running simulated Outlook of each version, called from this process
// as a real Outlook is called, by name, and read back over the host's control channel:
// the bar where it belongs with the Tools menu and its pasted pictures, a user's click on a menu
// entry reaching the entry's handler, and the place the user moved the bar to going to
// the next explorer, and the one error button of each error state.
#include <windows.h>

#include <gtest/gtest.h>

#include "addin/core/runtime_hooks.h"
#include "addin/core/tests/named_object.h"
#include "addin/toolbars/office_commandbar.h"
#include "addin/toolbars/toolbar.h"
#include "addin/toolbars/toolbar_hooks.h"
#include "shared/outlook/outlook_code.h"
#include "shared/tests/test_key.h"
#include "sim/outlook/host/tests/host_program_fixture.h"

namespace {

using kit::com::Variant;
using shared::LateObject;
using namespace host_testing;

constexpr wchar_t kBar[] = L"Tolvo Toolbar for Outlook";

// Runs this thread's messages (the host's calls into this process arrive as messages)
// until `done` answers true or the time is up.
bool pump_until(const std::function<bool()>& done, DWORD timeout_ms) {
    const DWORD start = GetTickCount();
    while (!done()) {
        const DWORD spent = GetTickCount() - start;
        if (spent >= timeout_ms) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, timeout_ms - spent, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}

// The first row of that kind whose second field is `name`; empty when there is none.
Fields row_named(const Reply& reply, const std::wstring& kind, const std::wstring& name) {
    for (const Fields& row : rows_of(reply, kind))
        if (row.size() > 1 && row[1] == name) return row;
    return {};
}

class HostChannelTest : public HostProgram, public ::testing::WithParamInterface<const wchar_t*> {
protected:
    void SetUp() override {
        start({std::wstring(L"--version=") + GetParam()});
        ASSERT_FALSE(HasFatalFailure());
        // The explorer is open once the smoke add-in has put its bar on it.
        expect_line({L"smoke", L"toolbar", L"explorer"});
        CLSID clsid{};
        ASSERT_EQ(S_OK, CLSIDFromProgID(L"Outlook.Application", &clsid));
        kit::com::ComPtr<IUnknown> running;
        ASSERT_EQ(S_OK, GetActiveObject(clsid, nullptr, running.put()));
        kit::com::ComPtr<IDispatch> application;
        ASSERT_EQ(S_OK, running->QueryInterface(IID_IDispatch, application.put_void()));
        modOutlookCode::oua = LateObject(application);
        ASSERT_EQ(_wtol(GetParam()), modOutlookCode::fncGetOutlookVersion()) << "another Outlook is running";
        addin::RuntimeHooks hooks;
        // This process drives Outlook from outside: the host has not connected it, so the
        // pictures take the clipboard route (picture objects of this process would be
        // read back by the host through calls into this thread while it waits for the
        // host's replies).
        hooks.connected = [] { return false; };
        hooks.client_language = [] { return std::optional<std::wstring>(L"en"); };
        hooks.tec = [this] { return LateObject(tec); };
        addin::set_runtime_hooks(std::move(hooks));
        addin::toolbars::ToolbarHooks toolbar;
        toolbar.has_settings = [] { return true; };
        toolbar.may_proceed = [this] { return !error_mode; };
        toolbar.error_mode = [this] { return error_mode; };
        toolbar.error_state = [this] { return error_state; };
        addin::toolbars::set_toolbar_hooks(std::move(toolbar));
        tec = addin_testing::NamedObject::make({{L"TFocus", [this](const std::vector<Variant>&, Variant&) {
                                                     ++focus_calls;
                                                     return S_OK;
                                                 }}});
        key = shared_testing::test_registry_key() + L"\\";
    }
    void TearDown() override {
        toolbars.clear();
        addin::toolbars::set_toolbar_hooks({});
        addin::set_runtime_hooks({});
        modOutlookCode::subReleaseOutlook();
        modOutlookCode::oua.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, shared_testing::test_registry_key().c_str());
    }

    addin::toolbars::cOfficeCommandbar holder() const {
        addin::toolbars::cOfficeCommandbar made;
        made.RegKey = key;
        return made;
    }
    // The active explorer's toolbar, as its window sink builds it.
    LateObject build_on_active_explorer(addin::toolbars::cOfficeCommandbar& placement) {
        const LateObject explorer = modOutlookCode::oua.object(L"ActiveExplorer");
        auto toolbar = addin::toolbars::cToolbar::create();
        toolbar->ofbCommandBar = placement.fncGetToolbar(explorer);
        bool is_contact = false;
        toolbar->subAddButtons(is_contact);
        toolbars.push_back(toolbar);
        return toolbar->ofbCommandBar;
    }

    kit::com::ComPtr<IDispatch> tec;
    int focus_calls = 0;
    bool error_mode = false;
    short error_state = 0;
    std::wstring key;
    std::vector<std::shared_ptr<addin::toolbars::cToolbar>> toolbars;
};

TEST_P(HostChannelTest, TheExplorerShowsTheToolsMenuAndItsEntriesWork) {
    const std::wstring n = std::to_wstring(addin::toolbars::nControlCounter());
    addin::toolbars::cOfficeCommandbar placement = holder();
    placement.FromRegProps(L"Explorer");
    ASSERT_TRUE(build_on_active_explorer(placement));

    const Reply bars = ok({L"bars", L"explorer"});
    const Fields bar = row_named(bars, L"bar", kBar);
    ASSERT_EQ(12u, bar.size()) << show(bar);
    EXPECT_EQ(Fields(bar.begin() + 2, bar.begin() + 4), (Fields{L"true", L"1"}));
    // The Tools menu, the default-action button and the contact drop-down.
    EXPECT_EQ(L"4", bar[5]);
    std::map<std::wstring, Fields> by_tag;
    for (const Fields& row : rows_of(bars, L"control"))
        if (row[1] == kBar) by_tag[row[5]] = row;
    const std::wstring face = L"pasted";
    for (const wchar_t* tag : {L"tolvo_tbb_opentolvo", L"tolvo_tbb_opentolvo2", L"tolvo_tbb_options",
                               L"tolvo_tbb_updates", L"tolvo_tbb_uninstall"}) {
        SCOPED_TRACE(narrow(tag));
        const auto it = by_tag.find(tag + n);
        ASSERT_NE(by_tag.end(), it);
        ASSERT_EQ(23u, it->second.size());
        EXPECT_EQ(face, it->second[20]);
        EXPECT_NE(L"0", it->second[21]) << "the face has opaque pixels";
    }
    EXPECT_EQ(L"Open Tolvo", by_tag[L"tolvo_tbb_opentolvo2" + n][4]);
    EXPECT_EQ(L"About", by_tag[L"tolvo_tbb_about" + n][4]);

    // The user opens the client from the menu: the click reaches this process's handler.
    const size_t before = host_->journal_size();
    ok({L"press", L"explorer", L"tolvo_tbb_opentolvo2" + n});
    ASSERT_TRUE(pump_until([&] { return focus_calls == 1; }, kWaitMs));
    const Fields clicked = expect_line({L"host", L"clicked", L"tolvo_tbb_opentolvo2" + n}, before);
    EXPECT_EQ(L"CancelDefault", clicked.back()) << show(clicked);
}

TEST_P(HostChannelTest, InErrorModeEachBarIsOneWideErrorButton) {
    struct Case {
        short state;
        std::wstring caption_start;
        bool face;
    };
    const Case cases[] = {{1, L"Download Tolvo", true},
                          {2, L"One or more of the components is corrupted or removed.", true},
                          {4, L"", true},
                          {5, L"Loading", true},
                          {3, L"", false}};
    error_mode = true;
    addin::toolbars::cOfficeCommandbar placement = holder();
    placement.FromRegProps(L"Explorer");
    ASSERT_TRUE(build_on_active_explorer(placement));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        error_state = c.state;
        bool is_contact = false;
        toolbars.back()->subAddButtons(is_contact);
        const Reply bars = ok({L"bars", L"explorer"});
        std::vector<Fields> ours;
        for (const Fields& row : rows_of(bars, L"control"))
            if (row[1] == kBar) ours.push_back(row);
        ASSERT_EQ(1u, ours.size());
        const Fields& button = ours[0];
        ASSERT_EQ(23u, button.size()) << show(button);
        EXPECT_EQ(L"tolvo_tbb_error_button", button[5]);
        EXPECT_EQ(L"3", button[9]);
        EXPECT_EQ(L"250", button[12]);
        EXPECT_EQ(0u, button[4].rfind(c.caption_start, 0)) << narrow(button[4]);
        if (c.face) {
            EXPECT_EQ(L"pasted", button[20]);
        }
    }
}

TEST_P(HostChannelTest, WhereTheUserPutTheBarGoesToTheNextExplorer) {
    addin::toolbars::cOfficeCommandbar first = holder();
    first.FromRegProps(L"Explorer");
    const LateObject bar = build_on_active_explorer(first);
    ASSERT_TRUE(bar);
    ok({L"place-bar", L"explorer", kBar, L"Position=3", L"RowIndex=2", L"Left=-30"});
    ok({L"place-bar", L"explorer", kBar, L"Visible=no"});
    first.GetBarProps(bar);
    first.ToRegProps(L"Explorer");

    const Reply opened = ok({L"open-explorer"});
    addin::toolbars::cOfficeCommandbar next = holder();
    next.FromRegProps(L"Explorer");
    ASSERT_TRUE(build_on_active_explorer(next));
    const Fields placed = row_named(ok({L"bars", opened.message}), L"bar", kBar);
    ASSERT_EQ(12u, placed.size()) << show(placed);
    // visible, position, row, controls, left
    EXPECT_EQ(Fields(placed.begin() + 2, placed.begin() + 5), (Fields{L"false", L"3", L"2"}));
    EXPECT_EQ(L"-30", placed[6]);
}

INSTANTIATE_TEST_SUITE_P(Versions, HostChannelTest, ::testing::Values(L"9", L"10", L"11", L"12"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                             return "Outlook" + narrow(info.param);
                         });

}  // namespace
