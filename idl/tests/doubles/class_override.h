// Puts the settings dialog's double in place of the real library for this process alone:
// the double's class object is registered (CoRegisterClassObject) under the real class's
// CLSID, so "T4OLDlgSettings.DlgOptionsEMail" creates the double here while every other
// process keeps the real library. For the failures only a double gives (0x80040003,
// 0x80040004). Threads: the test's thread.
#pragma once

#include <windows.h>

#include "kit/com/com_ptr.h"

namespace test_doubles {

class SettingsDialogDouble {
public:
    SettingsDialogDouble();
    ~SettingsDialogDouble();
    SettingsDialogDouble(const SettingsDialogDouble&) = delete;
    SettingsDialogDouble& operator=(const SettingsDialogDouble&) = delete;

    HRESULT status() const noexcept { return status_; }

private:
    HMODULE library_ = nullptr;
    kit::com::ComPtr<IClassFactory> factory_;
    DWORD cookie_ = 0;
    HRESULT status_ = E_FAIL;
};

}  // namespace test_doubles
