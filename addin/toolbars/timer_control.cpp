/*
 * Runs a handler at intervals by means of a message-only window that each timer object owns.
 * Enabling starts a Windows timer on that window, and the window procedure finds the object
 * through the window's user data and calls its handler. Ticks are WM_TIMER messages, so the
 * creating thread must pump messages.
 */
#include "addin/toolbars/timer_control.h"

#include "addin/toolbars/own_module.h"

namespace addin::toolbars {

namespace {

constexpr wchar_t kWindowClass[] = L"TolvoToolbarTimer";
constexpr UINT_PTR kTimerId = 1;

}  // namespace

TimerControl::TimerControl(std::wstring name, UINT interval_ms) : name_(std::move(name)), interval_(interval_ms) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = own_module();
    wc.lpszClassName = kWindowClass;
    RegisterClassExW(&wc);  // fails harmlessly once the class exists
    window_ = CreateWindowExW(0, kWindowClass, name_.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                              nullptr);
    if (window_) SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TimerControl::~TimerControl() {
    if (!window_) return;
    KillTimer(window_, kTimerId);
    // Cleared first, so that messages sent while the window is destroyed no longer lead to this
    // object.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
}

void TimerControl::SetInterval(UINT interval_ms) {
    interval_ = interval_ms;
    // SetTimer with the same id replaces the running timer, so the new interval counts from now.
    if (enabled_ && window_) SetTimer(window_, kTimerId, interval_, nullptr);
}

void TimerControl::SetEnabled(bool enabled) {
    if (enabled == enabled_ || !window_) {
        // Without a window the timer stays off, whatever was asked.
        enabled_ = enabled && window_;
        return;
    }
    enabled_ = enabled;
    if (enabled) SetTimer(window_, kTimerId, interval_, nullptr);
    else KillTimer(window_, kTimerId);
}

LRESULT CALLBACK TimerControl::window_proc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_TIMER && wp == kTimerId) {
        auto* timer = reinterpret_cast<TimerControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // A copy: the handler may replace or clear itself.
        if (timer && timer->enabled_ && timer->handler_) {
            const std::function<void()> handler = timer->handler_;
            handler();
        }
        return 0;
    }
    return DefWindowProcW(window, message, wp, lp);
}

}  // namespace addin::toolbars
