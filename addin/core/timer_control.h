// A timer control of the hidden timer form: a named Win32 timer of the form's window with
// an interval, an enabled flag and a tick handler, as a form's timer control has them.
// Changing the interval of a running timer restarts it; interval 0 gives no ticks.
//
// Outlook's user-interface thread only (the ticks arrive through its message loop).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace addin {

class TimerControl {
public:
    TimerControl(HWND window, UINT_PTR id, std::wstring name, UINT interval_ms);
    ~TimerControl();
    TimerControl(const TimerControl&) = delete;
    TimerControl& operator=(const TimerControl&) = delete;

    const std::wstring& Name() const noexcept { return name_; }
    UINT_PTR id() const noexcept { return id_; }
    UINT Interval() const noexcept { return interval_; }
    bool Enabled() const noexcept { return enabled_; }
    void set_Interval(UINT interval_ms);
    void set_Enabled(bool enabled);

    // The handler of the Timer event (set by the control's owner).
    std::function<void()> Timer;

private:
    void apply();

    HWND window_;
    UINT_PTR id_;
    std::wstring name_;
    UINT interval_;
    bool enabled_ = false;
    bool running_ = false;
};

}  // namespace addin
