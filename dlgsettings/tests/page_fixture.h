// The settings pages through the real window, opened as the e-mail component opens it:
// the dialog, the engine and an English translator, a host's display run with steps that
// click tabs and controls and end with OK.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "kit/com/bstr.h"
#include "kit/testing/hresult.h"
#include "options_key.h"
#include "window_search.h"

namespace dlgsettings_testing {

inline const wchar_t kTradeMark[] = L"Tolvo Pages Test";

// The settings window of the pages' tests.
inline HWND settings_window() { return find_window(kTradeMark); }

class Pages : public ::testing::Test {
protected:
    void SetUp() override {
        dialog = create_dialog();
        engine = engine_object();
        translator = english_translator();
        ASSERT_TRUE(dialog && engine && translator);
    }
    // Opens the dialog for the host, runs the steps on the window, then presses the
    // button (OK by default).
    void open(const std::wstring& host, std::vector<DialogDriver::Step> steps, const wchar_t* last = L"OK") {
        steps.insert(steps.begin(), wait_for_page(kTradeMark));
        steps.push_back(press(kTradeMark, last));
        DialogDriver driver(std::move(steps));
        EXPECT_HR(S_OK, dialog->DisplayOptions(kit::com::Bstr(kTradeMark).get(), kit::com::Bstr(host).get(),
                                               kit::com::Bstr(L"").get(), engine.get(), translator.get()));
        EXPECT_TRUE(driver.finished());
        for (const auto& box : driver.boxes()) ADD_FAILURE() << testing::PrintToString(box.second);
    }
    // A step that runs `body` once and is done.
    static DialogDriver::Step then(std::function<void()> body) {
        return [body] {
            body();
            return true;
        };
    }
    static DialogDriver::Step tab(const wchar_t* caption) { return press(kTradeMark, caption); }
    // Waits until the caption is there, then presses on it as the mouse would.
    static DialogDriver::Step press_caption(std::wstring caption, bool* visible = nullptr) {
        return [caption, visible] {
            HWND window = find_window(kTradeMark);
            HWND label = window ? find_control(window, caption) : nullptr;
            if (!label) return false;
            if (visible) *visible = true;
            press_on(label);
            return true;
        };
    }
    static DialogDriver::Step look_for(std::wstring caption, bool* found) {
        return [caption, found] {
            HWND window = find_window(kTradeMark);
            *found = window && find_control(window, caption);
            return true;
        };
    }

    kit::com::ComPtr<IDlgOptions2> dialog;
    kit::com::ComPtr<IDispatch> engine;
    kit::com::ComPtr<IDispatch> translator;
};

}  // namespace dlgsettings_testing
