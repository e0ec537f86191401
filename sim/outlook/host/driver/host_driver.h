// The test side of the simulated Outlook's control channel: starts outlook-sim.exe,
// sends it requests and collects its journal, so that a test waits for what the host
// and its add-ins did (with a time limit) instead of sleeping.
//
// A HostDriver is used from one test thread; its own thread owns the window the host
// answers and pushes journal lines to.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kit/win/handle.h"
#include "sim/outlook/host/protocol/control_protocol.h"

namespace sim::outlook::driver {

using protocol::Fields;
using protocol::Reply;

class HostDriver {
public:
    // Starts the host program with `args` and waits until it is up (or has exited, or
    // `timeout_ms` passed); nothing, with the reason in `error`, when it did not come up.
    static std::unique_ptr<HostDriver> start(const std::wstring& exe, const std::vector<std::wstring>& args,
                                             std::wstring& error, DWORD timeout_ms = 60000);
    // Asks the host to quit and waits for it to end; ends it when it does not.
    ~HostDriver();
    HostDriver(const HostDriver&) = delete;
    HostDriver& operator=(const HostDriver&) = delete;

    // One request, answered before this returns (a failure reply when the host is gone).
    Reply request(const Fields& fields);

    // The journal lines received so far, and how many.
    std::vector<Fields> journal() const;
    size_t journal_size() const;
    // Waits for a journal line, from line `from` on, that `match` accepts; the line, or
    // nothing after `timeout_ms`.
    std::optional<Fields> wait_for(const std::function<bool(const Fields&)>& match, DWORD timeout_ms,
                                   size_t from = 0);
    // The same for a line that begins with these fields.
    std::optional<Fields> wait_for_line(const Fields& prefix, DWORD timeout_ms, size_t from = 0);

    // Waits for the host to end by itself; its exit code, or nothing after the timeout.
    std::optional<DWORD> wait_exit(DWORD timeout_ms);

private:
    HostDriver() = default;
    void thread_main(HANDLE created);
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wp, LPARAM lp);
    void received(std::uint32_t tag, std::wstring text);

    std::thread thread_;
    DWORD thread_id_ = 0;
    HWND window_ = nullptr;  // owned by thread_
    HWND control_ = nullptr;
    kit::win::UniqueKernelHandle process_;
    kit::win::UniqueKernelHandle ready_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Fields> journal_;
    std::optional<std::wstring> reply_;
};

// Whether a line begins with these fields.
bool starts_with(const Fields& line, const Fields& prefix);

}  // namespace sim::outlook::driver
