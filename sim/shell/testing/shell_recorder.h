// ShellOpenRecorder: for the life of the object, what the suite opens through the shell
// for a URL scheme ("https") goes to tolvo-shell-recorder.exe instead of a browser: the
// prefix's "open" handler of the scheme (HKLM\Software\Classes, which is what Wine's
// shell reads) points at it, and the records file and the event it signals are named in
// this process's environment, which the programs the shell starts inherit; a program the
// shell starts for another process finds no records file named and opens nothing. The
// old handler comes back at the end. Tests that use it take the CTest RESOURCE_LOCK
// email_component_state. Used on one thread.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/win/handle.h"

namespace tolvo::testing {

class ShellOpenRecorder {
public:
    ShellOpenRecorder(const std::wstring& recorder_exe, const std::wstring& scheme);
    ~ShellOpenRecorder();
    ShellOpenRecorder(const ShellOpenRecorder&) = delete;
    ShellOpenRecorder& operator=(const ShellOpenRecorder&) = delete;

    bool ready() const { return ready_; }
    // What was opened so far, in order.
    std::vector<std::wstring> Opened() const;
    // Waits (pumping this thread's messages) until `count` opens are recorded.
    bool WaitForOpens(size_t count, DWORD timeout_ms) const;

private:
    std::wstring key_;
    std::optional<std::wstring> old_handler_;
    std::wstring records_;
    kit::win::UniqueKernelHandle event_;
    bool ready_ = false;
};

}  // namespace tolvo::testing
