/*
 * Turns changes of the interval or enabled flag into SetTimer and KillTimer calls, each change
 * passing through apply(), which stops a running timer before it starts one anew.
 */
#include "addin/core/timer_control.h"

namespace addin {

TimerControl::TimerControl(HWND window, UINT_PTR id, std::wstring name, UINT interval_ms)
    : window_(window), id_(id), name_(std::move(name)), interval_(interval_ms) {}

TimerControl::~TimerControl() {
    if (running_) KillTimer(window_, id_);
}

void TimerControl::set_Interval(UINT interval_ms) {
    interval_ = interval_ms;
    apply();
}

void TimerControl::set_Enabled(bool enabled) {
    enabled_ = enabled;
    apply();
}

void TimerControl::apply() {
    if (running_) {
        KillTimer(window_, id_);
        running_ = false;
    }
    // `running_` records whether SetTimer succeeded, so KillTimer is called only for a timer that
    // exists.
    if (enabled_ && interval_ > 0 && window_) running_ = SetTimer(window_, id_, interval_, nullptr) != 0;
}

}  // namespace addin
