// Drives the settings dialog as a user would, from inside its modal loop: a thread timer
// on the test's thread runs the test's steps one after the other, each waiting (it is
// called again at the next tick) until the window it needs is there. Windows are found by
// title, controls by caption (WM_GETTEXT) and pressed with BM_CLICK. Message boxes are
// answered through their real windows as they appear.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "TolvoPNR.h"
#include "dlgs-emailsettings-lib.h"
#include "kit/com/com_ptr.h"

namespace dlgsettings_testing {

// The visible top-level window of this process with that title, or null.
HWND find_window(const std::wstring& title);
// A child control (at any depth) whose text, without leading blanks, is `caption`.
HWND find_control(HWND window, const std::wstring& caption);
std::wstring text_of(HWND window);
// A press of the mouse at the middle of a control, delivered where the system sends it:
// to the innermost enabled, visible window there (a disabled one passes it to its parent).
void press_on(HWND control);
// The captions of the visible tab buttons from top to bottom, with their tops in pixels
// relative to the window's client area.
std::vector<std::pair<std::wstring, long>> visible_tabs(HWND window);

class DialogDriver {
public:
    // A step returns true when done; it is called again at the next tick until then.
    using Step = std::function<bool()>;
    explicit DialogDriver(std::vector<Step> steps);
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    bool finished() const noexcept { return next_ >= steps_.size(); }
    // The message boxes seen, each as its title and text, answered with OK.
    const std::vector<std::pair<std::wstring, std::wstring>>& boxes() const noexcept { return boxes_; }
    // The settings windows seen (their titles).
    const std::vector<std::wstring>& windows_seen() const noexcept { return windows_; }

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR id, DWORD);
    void run();

    std::vector<Step> steps_;
    size_t next_ = 0;
    UINT_PTR timer_ = 0;
    bool running_ = false;
    std::vector<std::pair<std::wstring, std::wstring>> boxes_;
    std::vector<HWND> answered_;
    std::vector<std::wstring> windows_;
};

// A step that waits for the window of that title with its first page shown.
DialogDriver::Step wait_for_page(const std::wstring& title);
// A step that presses the control with that caption in the window of that title.
DialogDriver::Step press(const std::wstring& title, const std::wstring& caption);

// The phone-number engine's object for "EN", as the e-mail component hands it over.
kit::com::ComPtr<IDispatch> engine_object();
// A translator loaded with English from its built-in table.
kit::com::ComPtr<IDispatch> english_translator();
kit::com::ComPtr<IDlgOptions2> create_dialog();

}  // namespace dlgsettings_testing
