// Answers a window of our own (not a dialog box) that the code under test shows modally:
// while a WindowAnswer lives, a thread timer looks for a visible top-level window of this
// process with the title and presses its control with the caption (found by WM_GETTEXT,
// leading blanks ignored, pressed with BM_CLICK), once the control is there.
// Threads: the test's thread, whose message loop (the modal one) runs the timer.
#pragma once

#include <windows.h>

#include <string>

namespace kit::testing {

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
