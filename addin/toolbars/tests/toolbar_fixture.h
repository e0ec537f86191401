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
#include "addin/core/tests/named_object.h"
#include "addin/toolbars/button_pictures.h"
#include "addin/toolbars/office_commandbar.h"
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

inline const wchar_t* const kOutlookVersions[] = {L"9.0.0.2711", L"10.0.0.4024", L"11.0.0.8312", L"12.0.0.6423"};

inline std::string version_name(const ::testing::TestParamInfo<const wchar_t*>& info) {
    return "Outlook" + std::to_string(_wtoi(info.param));
}

// What the fake e-mail component was asked.
struct TecRecord {
    std::vector<std::wstring> calls;
    bool update_busy = false;
};

class ToolbarTest : public ::testing::Test {
protected:
    void TearDown() override { stop(); }

    void start(const std::wstring& version) {
        sim::outlook::HostSettings settings;
        settings.version = version;
        settings.has_assistant = version.rfind(L"12.", 0) != 0;
        app = sim::outlook::CApplication::create(settings);
        ASSERT_TRUE(app);
        ASSERT_TRUE(sim::outlook::load_default_fixture(app->store()));
        driver = std::make_unique<sim::outlook::Driver>(*app);
        tec = make_tec();
        addin::RuntimeHooks hooks;
        hooks.connected = [this] { return connected; };
        hooks.client_language = [] { return std::optional<std::wstring>(L"en"); };
        hooks.tec = [this] { return tec_present ? LateObject(tec) : LateObject(); };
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
        addin::toolbars::set_toolbar_hooks(std::move(toolbar));
        modOutlookCode::oua = LateObject(app->dispatch());
        modGenericLanguages::LNG_Load();
        placement_key = shared_testing::test_registry_key() + L"\\";
    }

    void stop() {
        modCustomToolbarButtons::subClearButtonImages();
        modGenericLanguages::LNG_Unload();
        addin::toolbars::set_toolbar_hooks({});
        addin::set_runtime_hooks({});
        modOutlookCode::subReleaseOutlook();
        modOutlookCode::oua.reset();
        driver.reset();
        if (app) app->shutdown();
        app = nullptr;
        RegDeleteTreeW(HKEY_CURRENT_USER, shared_testing::test_registry_key().c_str());
    }

    ComPtr<IDispatch> make_tec() {
        using addin_testing::NamedObject;
        auto record = [this](const wchar_t* name) {
            return [this, name](const std::vector<Variant>& args, Variant&) {
                std::wstring call = name;
                for (const Variant& a : args) call += L" " + shared::text_of(a);
                tec_record.calls.push_back(call);
                return S_OK;
            };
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
            {L"GraphicPath",
             [this](const std::vector<Variant>&, Variant& result) {
                 result = Variant(graphic_path);
                 return S_OK;
             }},
        });
    }

    // The window's bar of that name in the host, or null.
    static sim::outlook::CCommandBar* host_bar(sim::outlook::CWindow& window,
                                               const std::wstring& name = addin::toolbars::kToolbarName) {
        return window.command_bars().find(name);
    }
    static std::vector<sim::outlook::ControlState> host_controls(sim::outlook::CCommandBar& bar) {
        std::vector<sim::outlook::ControlState> states;
        for (const auto& control : bar.controls().items()) states.push_back(control->state());
        return states;
    }
    static LateObject late(sim::outlook::CWindow& window) { return LateObject(window.dispatch()); }

    addin::toolbars::cOfficeCommandbar holder() const {
        addin::toolbars::cOfficeCommandbar made;
        made.RegKey = placement_key;
        return made;
    }

    ComPtr<sim::outlook::CApplication> app;
    std::unique_ptr<sim::outlook::Driver> driver;
    ComPtr<IDispatch> tec;
    TecRecord tec_record;
    std::wstring graphic_path;
    std::wstring placement_key;
    bool connected = true;
    bool tec_present = true;
    bool error_mode = false;
    short error_state = 0;
    int locks = 0;
    int uninstalls = 0;
};

}  // namespace toolbar_testing
