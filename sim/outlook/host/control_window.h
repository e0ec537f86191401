// The host's control channel: a message-only window (class kControlWindowClass) that
// takes requests over WM_COPYDATA and answers them before SendMessage returns, keeps the
// journal of what happened, and pushes every new journal line to the windows that
// subscribed. See protocol/control_protocol.h for the format.
//
// Created and called on the UI thread.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "sim/outlook/host/protocol/control_protocol.h"

namespace sim::outlook::host {

class ControlWindow {
public:
    // Answers one request (its fields); may run for as long as the action takes.
    using Handler = std::function<protocol::Reply(const protocol::Fields&, HWND sender)>;

    // A message of the application's own range (WM_APP and above) posted to the window.
    using Posted = std::function<void(UINT message, WPARAM, LPARAM)>;

    ControlWindow(Handler handler, Posted posted);
    ~ControlWindow();
    ControlWindow(const ControlWindow&) = delete;
    ControlWindow& operator=(const ControlWindow&) = delete;

    HWND handle() const noexcept { return handle_; }

    // Appends a line (fields) to the journal and pushes it to the subscribers.
    void journal(const protocol::Fields& fields);
    const std::vector<std::wstring>& journal_lines() const noexcept { return lines_; }
    void subscribe(HWND window);

    // Sends text to a window as WM_COPYDATA with the tag; false when it did not answer.
    static bool send_text(HWND to, std::uint32_t tag, const std::wstring& text, HWND from);

private:
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wp, LPARAM lp);

    Handler handler_;
    Posted posted_;
    HWND handle_ = nullptr;
    std::vector<std::wstring> lines_;
    std::vector<HWND> subscribers_;
};

}  // namespace sim::outlook::host
