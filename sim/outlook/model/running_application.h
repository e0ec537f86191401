// Makes an application the process's running "Outlook.Application": the running object
// table's active object (GetActiveObject) and the class object that CoCreateInstance
// returns inside the process, so every attach finds the same application.
//
// Register and revoke on the host's user-interface thread.
#pragma once

#include <windows.h>

#include "kit/com/com_ptr.h"

namespace sim::outlook {

class CApplication;

class RunningApplication {
public:
    // Registers `app`; check registered() (both registrations must succeed).
    explicit RunningApplication(CApplication& app);
    ~RunningApplication();
    RunningApplication(const RunningApplication&) = delete;
    RunningApplication& operator=(const RunningApplication&) = delete;

    bool registered() const noexcept { return active_cookie_ != 0 && class_cookie_ != 0; }
    HRESULT status() const noexcept { return status_; }

private:
    kit::com::ComPtr<IClassFactory> factory_;
    DWORD active_cookie_ = 0;
    DWORD class_cookie_ = 0;
    HRESULT status_ = S_OK;
};

}  // namespace sim::outlook
