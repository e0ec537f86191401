// The toolbars over a fresh simulated Outlook of one version, with the add-in's core
// played by the fixture: connected or not, a settings owner with an error state, an
// e-mail component that records what it is asked, and the timer form. Bars are read back
// from the host's own command bars; the user moves and clicks them through its driver.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "addin/core/error_handling.h"
#include "addin/core/languages.h"
#include "addin/core/runtime_hooks.h"
#include "addin/core/timer_control.h"
#include "addin/core/timer_form.h"
#include "addin/core/tests/named_object.h"
#include "addin/toolbars/button_pictures.h"
#include "addin/toolbars/office_commandbar.h"
#include "addin/toolbars/toolbar.h"
#include "addin/toolbars/toolbar_hooks.h"
#include "shared/outlook/outlook_code.h"
#include "shared/tests/test_key.h"
#include "sim/outlook/model/application.h"
#include "sim/outlook/model/default_fixture.h"
#include "sim/outlook/model/driver.h"

namespace toolbar_testing {

using kit::com::ComPtr;
using kit::com::Variant;
using shared::LateObject;

// Each version string is one test parameter. The leading number decides what differs: the fixture
// gives every host but the one starting with "12." an assistant, and the tests expect another way
// of setting button pictures below 10.
inline const wchar_t* const kOutlookVersions[] = {L"9.0.0.2711", L"10.0.0.4024", L"11.0.0.8312", L"12.0.0.6423"};

// The empty wide literal in front makes the whole joined literal wide, since the source directory
// macro and the tail are narrow ones.
inline const std::wstring kGraphicsSource = L"" TOLVO_SOURCE_DIR "/emailcomponent/graphics/";

// The size counts the closing null, which readers of CF_UNICODETEXT rely on to find the end: "abc"
// takes (3 + 1) * 2 = 8 bytes. The block is movable because SetClipboardData asks for that, and it
// is not freed here because the clipboard owns it once it is handed over. A failed ASSERT leaves
// only this helper, so the calling test goes on.
inline void put_text_on_clipboard(const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
}

// A clipboard that can't be opened gives a marker text, so a test can tell it from one without
// Unicode text, which gives an empty string. The text is copied before the unlock, since the
// handle stays the clipboard's own.
inline std::wstring clipboard_text() {
    if (!OpenClipboard(nullptr)) return L"(not open)";
    std::wstring text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// _wtoi stops at the first dot, so "10.0.0.4024" gives "Outlook10". Test names may hold no dots
// and must be unique, so two versions with the same leading number can't both be in the list.
inline std::string version_name(const ::testing::TestParamInfo<const wchar_t*>& info) {
    return "Outlook" + std::to_string(_wtoi(info.param));
}

// An item analysis of three steps that counts them; each step but the last switches the
// step timer on again, as the real analysis does.
class StepCounter : public addin::toolbars::ItemAnalysis {
public:
    explicit StepCounter(addin::toolbars::cToolbar& toolbar) : toolbar_(&toolbar) {}
    void DoNextStep() override {
        ++steps;
        // Steps one and two switch the timer on; the third leaves it as it is, which ends the
        // chain. After DetachToolbar a step is still counted but touches no timer.
        if (steps < 3 && toolbar_ && toolbar_->timDoNextStep) toolbar_->timDoNextStep->set_Enabled(true);
    }
    void DetachToolbar() override { toolbar_ = nullptr; }
    int steps = 0;
    bool detached() const { return toolbar_ == nullptr; }

private:
    // Not owned. The fixture keeps the analysis in its own list, so it can outlive the toolbar;
    // the pointer is therefore cleared on detaching, and detached() reads just that.
    addin::toolbars::cToolbar* toolbar_;
};

// What the fake e-mail component was asked.
struct TecRecord {
    std::vector<std::wstring> calls;
    bool update_busy = false;
};

// Derived fixtures call start() from SetUp; TearDown calls stop(). The hooks capture this fixture
// and read its plain fields when they are called, so a test changes the add-in's surroundings just
// by assigning a field such as error_mode or client_language.
class ToolbarTest : public ::testing::Test {
protected:
    void TearDown() override { stop(); }

    // Builds the host first, then the fake component, the hooks, the form and last the globals
    // that the toolbar code reads. If an ASSERT fails here during SetUp, the test body is skipped,
    // but TearDown still runs on the half-built fixture.
    void start(const std::wstring& version) {
        sim::outlook::HostSettings settings;
        settings.version = version;
        // rfind with position 0 only tests the beginning: "12.0.0.6423" matches and gets no
        // assistant, the other versions do.
        settings.has_assistant = version.rfind(L"12.", 0) != 0;
        app = sim::outlook::CApplication::create(settings);
        ASSERT_TRUE(app);
        ASSERT_TRUE(sim::outlook::load_default_fixture(app->store()));
        driver = std::make_unique<sim::outlook::Driver>(*app);
        tec = make_tec();
        addin::RuntimeHooks hooks;
        hooks.connected = [this] { return connected; };
        hooks.client_language = [this] { return std::optional<std::wstring>(client_language); };
        // This is narrower than the toolbar's own error_mode hook: it reports true only in states
        // 1 and 2. With the mode on and state 5 it reports false while the toolbar hook reports
        // true.
        hooks.settings_error_mode = [this] { return std::optional<bool>(error_mode && (error_state == 1 || error_state == 2)); };
        hooks.tec = [this] { return tec_present ? LateObject(tec) : LateObject(); };
        // One counter serves both sets of hooks: the toolbar's is_busy is true while it is above
        // zero. A test that finds it back at 0 knows that the locks taken were released.
        hooks.lock_inc = [this] { ++locks; };
        hooks.lock_dec = [this] { --locks; };
        addin::set_runtime_hooks(std::move(hooks));
        addin::toolbars::ToolbarHooks toolbar;
        toolbar.has_settings = [] { return true; };
        toolbar.error_mode = [this] { return error_mode; };
        toolbar.error_state = [this] { return error_state; };
        toolbar.set_error_state = [this](bool mode, short state) {
            error_mode = mode;
            error_state = state;
        };
        toolbar.toolbar_version = [] { return std::wstring(L"4.2.0.17"); };
        toolbar.may_proceed = [this] { return !error_mode; };
        toolbar.is_busy = [this] { return locks > 0; };
        toolbar.uninstall = [this] { ++uninstalls; };
        // The add-in's own timer form gives every controller its three timers.
        form = std::make_unique<frmDummy>();
        toolbar.register_toolbar_timer = [this](const std::shared_ptr<addin::toolbars::cToolbar>& t) {
            form->RegisterToolbarTimer(t);
        };
        // While the form goes, it is no longer there to be called.
        toolbar.unregister_toolbar_timer = [this](short n) {
            // unique_ptr::reset stores null before it destroys the old form, so calls that come
            // from the form's own destruction find null here and do nothing.
            if (form) form->UnregisterToolbarTimer(n);
        };
        toolbar.timer_control = [this](const std::wstring& name) {
            return form ? form->Controls(name).get() : nullptr;
        };
        toolbar.image_cleaner = [this] { return form ? &form->ImageCleaner() : nullptr; };
        toolbar.all_toolbars = [this] {
            // Collects shared pointers into a list of its own, so the caller can walk it, and the
            // controllers stay alive, even if the form's collection changes meanwhile.
            std::vector<std::shared_ptr<addin::toolbars::cToolbar>> all;
            for (const auto& entry : form->colAllToolbars) all.push_back(entry.item);
            return all;
        };
        toolbar.update_outlook_settings = [this] { ++settings_updates; };
        toolbar.refresh_active_explorer = [this] { ++explorer_refreshes; };
        toolbar.create_dummy_contacts = [this] { ++dummy_contacts; };
        toolbar.create_item_analysis = [this](addin::toolbars::cToolbar& t) -> std::shared_ptr<addin::toolbars::ItemAnalysis> {
            auto analysis = std::make_shared<StepCounter>(t);
            // Kept here as well, so a test can still read the steps and the detached state after
            // the toolbar has let go of its analysis.
            analyses.push_back(analysis);
            return analysis;
        };
        addin::toolbars::set_toolbar_hooks(std::move(toolbar));
        modOutlookCode::oua = LateObject(app->dispatch());
        modGenericLanguages::LNG_Load();
        // Lies under the test's own registry key, whose whole tree stop() deletes, so stored bar
        // positions don't reach the next test.
        placement_key = shared_testing::test_registry_key() + L"\\";
    }

    // Takes things down in dependency order and also copes with a start() that ended early:
    // resetting an empty pointer does nothing and the application is checked before its shutdown.
    // The form goes first, while the hooks are still installed, because its controllers may call
    // them as they go.
    void stop() {
        // The form's controllers let go of their timers as the form goes.
        form.reset();
        modCustomToolbarButtons::subClearButtonImages();
        modGenericLanguages::LNG_Unload();
        // The installed functions hold a pointer to this fixture, so they are replaced with empty
        // sets before it is destroyed.
        addin::toolbars::set_toolbar_hooks({});
        addin::set_runtime_hooks({});
        modOutlookCode::subReleaseOutlook();
        modOutlookCode::oua.reset();
        // The driver was built on the application, so it goes before the shutdown.
        driver.reset();
        if (app) app->shutdown();
        app = nullptr;
        RegDeleteTreeW(HKEY_CURRENT_USER, shared_testing::test_registry_key().c_str());
        remove_graphics();
    }

    // The handlers capture this fixture and look at its fields on each call, so the object needs
    // no rebuilding when a test changes update_busy, options or graphic_path.
    ComPtr<IDispatch> make_tec() {
        using addin_testing::NamedObject;
        // Makes a handler that only logs and reports success. The name is kept as a bare pointer,
        // so it must be a string that lives on, such as the literals used below.
        auto record = [this](const wchar_t* name) {
            return [this, name](const std::vector<Variant>& args, Variant&) {
                std::wstring call = name;
                for (const Variant& a : args) call += L" " + shared::text_of(a);
                tec_record.calls.push_back(call);
                return S_OK;
            };
        };
        // A collection that offers Count alone, always 0. There is no Item, so it suits code that
        // asks for the count before it fetches anything.
        auto no_actions = [](const std::vector<Variant>&, Variant& result) {
            result = Variant(NamedObject::make({{L"Count",
                                                 [](const std::vector<Variant>&, Variant& count) {
                                                     count = Variant(0L);
                                                     return S_OK;
                                                 }}})
                                 .get());
            return S_OK;
        };
        return NamedObject::make({
            {L"TFocus", record(L"TFocus")},
            {L"TAbout", record(L"TAbout")},
            {L"CheckUpdate", record(L"CheckUpdate")},
            {L"IsUpdateBusy",
             [this](const std::vector<Variant>&, Variant& result) {
                 result = Variant(tec_record.update_busy);
                 return S_OK;
             }},
            {L"Options",
             [this](const std::vector<Variant>&, Variant& result) {
                 // Each read makes a new object, but all of them point into the one options
                 // struct, so changes made in the dialog show in objects handed out earlier too.
                 result = Variant(make_options().get());
                 return S_OK;
             }},
            {L"ABContacts",
             [this, record](const std::vector<Variant>&, Variant& result) {
                 result = Variant(NamedObject::make({{L"RemoveAll", record(L"RemoveAll")}}).get());
                 return S_OK;
             }},
            {L"AllTolvoActions",
             [this](const std::vector<Variant>&, Variant& result) {
                 result = Variant(make_actions().get());
                 return S_OK;
             }},
            {L"GraphicPath",
             [this](const std::vector<Variant>&, Variant& result) {
                 result = Variant(graphic_path);
                 return S_OK;
             }},
            // No actions: the action buttons' families stay empty.
            {L"AllTolvoActions", no_actions},
            {L"TolvoQuickLaunchActions",
             [this, no_actions](const std::vector<Variant>& args, Variant& result) {
                 // Runs before the answer is made, so whatever the test does here happens while
                 // the toolbar code is still waiting for this call.
                 if (on_quick_launch_actions) on_quick_launch_actions();
                 return no_actions(args, result);
             }},
            {L"TolvoDropDownActions", no_actions},
        });
    }

    // The component's actions, as (ID, GraphicID).
    std::vector<std::pair<long, long>> actions;

    // The two numbers are captured by value, so an action already handed out doesn't change when
    // the test edits the list.
    static ComPtr<IDispatch> make_action(long id, long graphic) {
        using addin_testing::NamedObject;
        auto number = [](long value) {
            return [value](const std::vector<Variant>&, Variant& result) {
                result = Variant(value);
                return S_OK;
            };
        };
        return NamedObject::make({{L"ID", number(id)}, {L"GraphicID", number(graphic)}});
    }
    ComPtr<IDispatch> make_actions() {
        using addin_testing::NamedObject;
        return NamedObject::make({
            {L"Count",
             [this](const std::vector<Variant>&, Variant& result) {
                 result = Variant(static_cast<long>(actions.size()));
                 return S_OK;
             }},
            {L"Item",
             [this](const std::vector<Variant>& args, Variant& result) {
                 // Positions count from 1, as in Office collections. With two actions, 1 gives
                 // actions[0] and 2 gives actions[1], while 0 and 3 give DISP_E_BADINDEX. A
                 // missing argument becomes 0 and so fails the same way.
                 const long i = args.empty() ? 0 : _wtol(shared::text_of(args[0]).c_str());
                 if (i < 1 || i > static_cast<long>(actions.size())) return DISP_E_BADINDEX;
                 result = Variant(make_action(actions[i - 1].first, actions[i - 1].second).get());
                 return S_OK;
             }},
        });
    }

    // A graphics folder of this test's own with these files of the component's pictures.
    void use_graphics(const std::vector<std::wstring>& files) {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        std::wstring name = shared_testing::test_registry_key();
        name = name.substr(name.rfind(L'\\') + 1);
        // GetTempPathW ends its path with a backslash, so none is added. The last part of the
        // test's registry key plus the process id keeps test programs that run side by side out of
        // each other's folders.
        graphic_path = std::wstring(temp) + name + L"." + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(graphic_path.c_str(), nullptr);
        for (const std::wstring& file : files)
            ASSERT_TRUE(CopyFileW((kGraphicsSource + file).c_str(), (graphic_path + L"\\" + file).c_str(), FALSE))
                << ::testing::PrintToString(file);
    }
    // Does nothing unless a graphics folder was set. Only .bmp files are deleted, and
    // RemoveDirectoryW removes only an empty folder, so a test that puts another kind of file
    // there leaves the folder behind.
    void remove_graphics() {
        if (graphic_path.empty()) return;
        WIN32_FIND_DATAW found{};
        HANDLE search = FindFirstFileW((graphic_path + L"\\*.bmp").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            // FindFirstFileW has already delivered the first file, hence the loop that tests at
            // its end.
            do DeleteFileW((graphic_path + L"\\" + found.cFileName).c_str());
            while (FindNextFileW(search, &found));
            // Closed before the folder is removed, since an open search keeps the folder in use.
            FindClose(search);
        }
        RemoveDirectoryW(graphic_path.c_str());
    }

    // The settings: what the dialog shows, and what the user does in it.
    struct Options {
        std::wstring country = L"Germany";
        bool assume_country = false;
        std::wstring quick_launch = L"3;5";
        std::wstring drop_down = L"3;5;7";
    } options;
    // Plays the user: it may edit the options, and its result becomes the result of
    // DisplayOptions. By default it changes nothing and succeeds.
    std::function<HRESULT(Options&)> dialog = [](Options&) { return S_OK; };
    // Runs inside the component's call for the quick-launch actions, as a message handled
    // during a cross-process call would.
    std::function<void()> on_quick_launch_actions;

    ComPtr<IDispatch> make_options() {
        using addin_testing::NamedObject;
        // Keeps a pointer to the setting rather than its text, so a read after the dialog returns
        // the new value.
        auto text = [](std::wstring* value) {
            return [value](const std::vector<Variant>&, Variant& result) {
                result = Variant(*value);
                return S_OK;
            };
        };
        return NamedObject::make({
            {L"CountryName", text(&options.country)},
            {L"ButtonsQuickLaunch", text(&options.quick_launch)},
            {L"ButtonsDropDown", text(&options.drop_down)},
            {L"AssumeCountry",
             [this](const std::vector<Variant>&, Variant& result) {
                 result = Variant(options.assume_country);
                 return S_OK;
             }},
            {L"DisplayOptions",
             [this](const std::vector<Variant>&, Variant&) {
                 tec_record.calls.push_back(L"DisplayOptions");
                 return dialog(options);
             }},
        });
    }

    // The window's bar of that name in the host, or null.
    static sim::outlook::CCommandBar* host_bar(sim::outlook::CWindow& window,
                                               const std::wstring& name = addin::toolbars::kToolbarName) {
        return window.command_bars().find(name);
    }
    // Returns copies of the states at this moment. After a rebuild or a click the list is out of
    // date and must be fetched again.
    static std::vector<sim::outlook::ControlState> host_controls(sim::outlook::CCommandBar& bar) {
        std::vector<sim::outlook::ControlState> states;
        for (const auto& control : bar.controls().items()) states.push_back(control->state());
        return states;
    }
    static LateObject late(sim::outlook::CWindow& window) { return LateObject(window.dispatch()); }

    // Gives each caller a fresh placement object that already points at the test's registry key,
    // so no test works with the real one.
    addin::toolbars::cOfficeCommandbar holder() const {
        addin::toolbars::cOfficeCommandbar made;
        made.RegKey = placement_key;
        return made;
    }

    ComPtr<sim::outlook::CApplication> app;
    std::unique_ptr<sim::outlook::Driver> driver;
    ComPtr<IDispatch> tec;
    TecRecord tec_record;
    // Empty until use_graphics sets it. As stop() deletes the bitmaps in this folder and then the
    // folder, it must only ever name a throw-away one.
    std::wstring graphic_path;
    std::wstring placement_key;
    bool connected = true;
    bool tec_present = true;
    bool error_mode = false;
    short error_state = 0;
    int locks = 0;
    int uninstalls = 0;
    int settings_updates = 0;
    int explorer_refreshes = 0;
    int dummy_contacts = 0;
    std::wstring client_language = L"en";
    std::unique_ptr<frmDummy> form;
    // Every analysis the hook has made, oldest first; its size tells how many were started.
    std::vector<std::shared_ptr<StepCounter>> analyses;
};

}  // namespace toolbar_testing
