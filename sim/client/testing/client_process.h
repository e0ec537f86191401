// Starts the simulated client for a test, in an instance of its own: the instance name,
// the records folder, the fixture and the peer filter (this process) are put into this
// process's environment, so that starts made later by the suite reach the same instance.
//
// Threads: the creating thread only.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/win/handle.h"
#include "sim/client/testing/sim_channel.h"

namespace tolvo::testing {

class ClientProcess {
public:
    // exe: tolvo.exe; fixture: the fixture file. Both may use "/" as separator.
    ClientProcess(const std::wstring& exe, const std::wstring& fixture);
    // A client still running is terminated, also one of this instance that the suite started.
    ~ClientProcess();
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    const std::wstring& exe() const { return exe_; }
    const std::wstring& instance() const { return instance_; }
    const std::wstring& records() const { return records_; }

    // Starts tolvo.exe with the command line "<exe in quotes>" + arguments (arguments begin
    // with a blank when not empty) and waits until its window is up; false when it did not
    // come up within the time limit.
    bool Start(const std::wstring& arguments, DWORD timeout_ms);
    // Another process with that command line, as the suite starts one; its exit code, or
    // nothing when it did not end in time.
    std::optional<DWORD> RunAnother(const std::wstring& command_line, DWORD timeout_ms) const;

    HANDLE process() const { return process_.get(); }
    DWORD pid() const { return pid_; }
    HWND window() const;
    // The exit code once the process has ended within the time limit.
    std::optional<DWORD> WaitForExit(DWORD timeout_ms) const;

    // The lines of one of the records files (starts.log, actions.log, traffic.log).
    std::vector<std::wstring> ReadRecords(const wchar_t* file) const;

    // A command of the client's test channel ("CALL INCOMING alice"): its answer
    // ("SIM OK 1"), or nothing when the client is not running.
    std::optional<std::wstring> Sim(const std::wstring& command, DWORD timeout_ms = 10000) const {
        return channel_.Request(command, timeout_ms);
    }

private:
    std::wstring exe_;
    std::wstring fixture_;
    std::wstring instance_;
    std::wstring records_;
    kit::win::UniqueKernelHandle process_;
    DWORD pid_ = 0;
    SimChannel channel_;
};

// A path with "/" turned into "\".
std::wstring WindowsPath(std::wstring path);

}  // namespace tolvo::testing
