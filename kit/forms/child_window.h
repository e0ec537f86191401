// A child window of our own class whose messages go to its owner's handler: the body of
// a composite child control (a check box beside a caption area, a picture box). The
// handler returns true when it took a message (result set); every other message gets
// the default. Its background is painted in its back colour.
//
// Threads: the thread that made it.
#pragma once

#include <windows.h>

#include <functional>

namespace kit::forms {

class ChildWindow {
public:
    using Handler = std::function<bool(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result)>;

    ChildWindow() = default;
    ~ChildWindow();
    ChildWindow(const ChildWindow&) = delete;
    ChildWindow& operator=(const ChildWindow&) = delete;

    // Makes the window inside parent at rect (pixels); false when it cannot be made.
    bool create(HWND parent, const RECT& rect, DWORD style, Handler handler = nullptr);
    HWND handle() const noexcept { return window_; }
    COLORREF back_colour() const noexcept { return back_; }
    void set_back_colour(COLORREF colour);

private:
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    HWND window_ = nullptr;
    Handler handler_;
    COLORREF back_ = GetSysColor(COLOR_BTNFACE);
};

}  // namespace kit::forms
