// A timer control as the hidden timer form holds them: a name, an interval and an
// Enabled switch; while enabled it calls its tick handler every interval, from the
// thread's message loop. Ticks never overlap the handler that switched the timer.
//
// The thread that made it (Outlook's user-interface thread) only.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace addin::toolbars {

class TimerControl {
public:
    TimerControl(std::wstring name, UINT interval_ms);
    ~TimerControl();
    TimerControl(const TimerControl&) = delete;
    TimerControl& operator=(const TimerControl&) = delete;

    const std::wstring& Name() const noexcept { return name_; }
    UINT Interval() const noexcept { return interval_; }
    void SetInterval(UINT interval_ms);
    bool Enabled() const noexcept { return enabled_; }
    // Switching on a running timer leaves its current interval running.
    void SetEnabled(bool enabled);
    // The handler of the Timer event; none stops the ticks reaching anyone.
    void SetHandler(std::function<void()> handler) { handler_ = std::move(handler); }

private:
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wp, LPARAM lp);

    std::wstring name_;
    UINT interval_;
    bool enabled_ = false;
    HWND window_ = nullptr;
    std::function<void()> handler_;
};

}  // namespace addin::toolbars
