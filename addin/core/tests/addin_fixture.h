// The add-in's runtime over a fresh simulated Outlook, registered as the running
// "Outlook.Application" so that attaching finds it, with the add-in's global state
// played by the fixture (connected, a settings owner, the client's language, a count of
// global clean-ups). Message boxes are answered through their real windows.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addin/core/error_handling.h"
#include "addin/core/languages.h"
#include "addin/core/outlook_helpers.h"
#include "addin/core/runtime_hooks.h"
#include "addin/core/tests/box_answerer.h"
#include "shared/outlook/outlook_code.h"
#include "sim/outlook/model/application.h"
#include "sim/outlook/model/default_fixture.h"
#include "sim/outlook/model/running_application.h"

namespace addin_testing {

using kit::com::Variant;
using shared::LateObject;

inline const wchar_t* const kOutlookVersions[] = {L"9.0.0.2711", L"10.0.0.4024", L"11.0.0.8312", L"12.0.0.6423"};

inline std::string version_name(const ::testing::TestParamInfo<const wchar_t*>& info) {
    return "Outlook" + std::to_string(_wtoi(info.param));
}

inline std::wstring window_text(HWND window) {
    wchar_t text[4096] = {};
    GetWindowTextW(window, text, 4096);
    return text;
}

// What a message box showed, and its buttons.
struct SeenBox {
    std::wstring title;
    std::wstring text;
    bool has_yes = false, has_no = false, has_ok = false;
};

inline BOOL CALLBACK collect_static_text(HWND child, LPARAM data) {
    wchar_t name[16] = {};
    GetClassNameW(child, name, 16);
    auto* seen = reinterpret_cast<SeenBox*>(data);
    if (std::wstring(name) == L"Static") {
        const std::wstring text = window_text(child);
        if (text.size() > seen->text.size()) seen->text = text;
    }
    return TRUE;
}

inline SeenBox read_box(HWND box) {
    SeenBox seen;
    seen.title = window_text(box);
    seen.has_yes = GetDlgItem(box, IDYES) != nullptr;
    seen.has_no = GetDlgItem(box, IDNO) != nullptr;
    seen.has_ok = GetDlgItem(box, IDOK) != nullptr;
    // The message is the longest static text (the other is the icon).
    EnumChildWindows(box, collect_static_text, reinterpret_cast<LPARAM>(&seen));
    return seen;
}

inline void press(HWND box, int button) {
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
}

class AddinRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override { start(L"11.0.0.8312"); }
    void TearDown() override { stop(); }

    void start(const std::wstring& version) {
        sim::outlook::HostSettings settings;
        settings.version = version;
        settings.has_assistant = version.rfind(L"12.", 0) != 0;
        app = sim::outlook::CApplication::create(settings);
        ASSERT_TRUE(app);
        ASSERT_TRUE(sim::outlook::load_default_fixture(app->store()));
        // Only the tests that attach to Outlook need it registered; they check it.
        running = std::make_unique<sim::outlook::RunningApplication>(*app);
        addin::RuntimeHooks hooks;
        hooks.connected = [this] { return connected; };
        hooks.settings_error_mode = [this] { return settings_error_mode; };
        hooks.client_language = [this] { return client_language; };
        hooks.release_all = [this] {
            ++releases;
            modOutlookCode::subReleaseOutlook();
        };
        hooks.lock_inc = [this] { ++locks; };
        hooks.lock_dec = [this] { --locks; };
        addin::set_runtime_hooks(std::move(hooks));
        modErroHandling::subStartRun();
        modOutlookCode::install_outlook_starter();
        modOutlookCode::oua = LateObject(app->dispatch());
        modOutlookCode::oun = modOutlookCode::oua.call_object(L"GetNamespace", {Variant(L"MAPI")});
    }
    void stop() {
        modGenericLanguages::LNG_Unload();
        modOutlookCode::subReleaseOutlook();
        addin::set_runtime_hooks({});
        running.reset();
        if (app) app->shutdown();
        app = nullptr;
    }

    // Answers every message box with `button`, keeping what each showed.
    std::unique_ptr<BoxAnswerer> answer_boxes(int button) {
        return std::make_unique<BoxAnswerer>([this, button](HWND box) {
            boxes.push_back(read_box(box));
            press(box, button);
        });
    }

    // Handles this thread's messages until `releases` reaches `count`; false after 5 s.
    bool wait_for_releases(int count) {
        const ULONGLONG limit = GetTickCount64() + 5000;
        while (releases < count) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            if (releases >= count) break;
            const ULONGLONG now = GetTickCount64();
            if (now >= limit) return false;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(limit - now), QS_ALLINPUT);
        }
        return releases == count;
    }

    // Every box seen, for failure messages.
    std::string seen_boxes() const {
        std::wstring texts;
        for (const SeenBox& b : boxes) texts += L"[" + b.title + L"] " + b.text + L"\n";
        return ::testing::PrintToString(texts);
    }

    LateObject outlook() const { return LateObject(app->dispatch()); }
    LateObject default_folder(long number) const {
        return outlook().call_object(L"GetNamespace", {Variant(L"MAPI")}).call_object(L"GetDefaultFolder", {Variant(number)});
    }

    kit::com::ComPtr<sim::outlook::CApplication> app;
    std::unique_ptr<sim::outlook::RunningApplication> running;
    bool connected = true;
    std::optional<bool> settings_error_mode = false;
    std::optional<std::wstring> client_language = std::wstring(L"en");
    int releases = 0;
    int locks = 0;
    std::vector<SeenBox> boxes;
};

// The same in each Outlook version the stand-in offers.
class AddinRuntimeVersionTest : public AddinRuntimeTest, public ::testing::WithParamInterface<const wchar_t*> {
protected:
    void SetUp() override { start(GetParam()); }
};

}  // namespace addin_testing

#define INSTANTIATE_FOR_EACH_OUTLOOK_VERSION(suite)                                                 \
    INSTANTIATE_TEST_SUITE_P(Versions, suite, ::testing::ValuesIn(addin_testing::kOutlookVersions), \
                             addin_testing::version_name)
