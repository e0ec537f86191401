// Answers a window of our own (not a dialog box) that the code under test shows modally:
// while a WindowAnswer lives, a thread timer looks for a visible top-level window of this
// process with the title and presses its control with the caption (found by WM_GETTEXT,
// leading blanks ignored, pressed with BM_CLICK), once the control is there.
// Threads: the test's thread, whose message loop (the modal one) runs the timer.
#pragma once

#include <windows.h>

#include <string>

namespace kit::testing {

// A window's text (WM_GETTEXT), without its leading blanks.
std::wstring window_text(HWND window);
// The visible top-level window of this process with that title, or null.
HWND find_own_window(const std::wstring& title);
// A visible child control (at any depth) whose text, without leading blanks, is `text`.
HWND find_child_by_text(HWND window, const std::wstring& text);
// A press of the mouse at the middle of a control, delivered where the system sends it:
// to the innermost enabled, visible window there (a disabled one passes it to its parent).
void press_where_it_lands(HWND control);

class WindowAnswer {
public:
    WindowAnswer(std::wstring title, std::wstring caption);
    ~WindowAnswer();
    WindowAnswer(const WindowAnswer&) = delete;
    WindowAnswer& operator=(const WindowAnswer&) = delete;

    // How often the control was pressed.
    int presses() const noexcept { return presses_; }

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR id, DWORD);

    std::wstring title_;
    std::wstring caption_;
    UINT_PTR timer_ = 0;
    HWND pressed_window_ = nullptr;
    int presses_ = 0;
};

}  // namespace kit::testing
