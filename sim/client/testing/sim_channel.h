// The test side of the simulated client's test channel: sends "SIM <command...>" lines to
// the control window of one client instance and returns each answer, which the client
// sends back before the request returns.
//
// Threads: the creating thread only (it owns the window the answers go to).
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace tolvo::testing {

class SimChannel {
public:
    explicit SimChannel(std::wstring instance);
    ~SimChannel();
    SimChannel(const SimChannel&) = delete;
    SimChannel& operator=(const SimChannel&) = delete;

    // The client's control window, or null when that instance is not running.
    HWND control() const;
    // Sends "SIM " + command; the answer ("SIM OK ...", "SIM ERROR ..."), or nothing when
    // the client is not running or did not answer within the time limit.
    std::optional<std::wstring> Request(const std::wstring& command, DWORD timeout_ms) const;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

    std::wstring instance_;
    HWND window_ = nullptr;
    mutable std::optional<std::wstring> answer_;
};

}  // namespace tolvo::testing
