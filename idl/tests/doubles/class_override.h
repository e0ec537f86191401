// Puts a double in place of the real library for this process alone: the double's class
// object is registered (CoRegisterClassObject) under the real class's CLSID, so the real
// ProgID creates the double here while every other process keeps the real library. For
// the settings dialog, the failures only a double gives (0x80040003, 0x80040004); for the
// actions dialog, the tests that script what the user chooses. Threads: the test's thread.
#pragma once

#include <windows.h>

#include "kit/com/com_ptr.h"

namespace test_doubles {

class DoubleInPlace {
public:
    // library: the double's file in bin/; its_clsid: the double's own class; prog_id: the
    // real class's ProgID.
    DoubleInPlace(const wchar_t* library, const CLSID& its_clsid, const wchar_t* prog_id);
    ~DoubleInPlace();
    DoubleInPlace(const DoubleInPlace&) = delete;
    DoubleInPlace& operator=(const DoubleInPlace&) = delete;

    HRESULT status() const noexcept { return status_; }

private:
    HMODULE library_ = nullptr;
    kit::com::ComPtr<IClassFactory> factory_;
    DWORD cookie_ = 0;
    HRESULT status_ = E_FAIL;
};

// "T4OLDlgSettings.DlgOptionsEMail" answered by T4OLDlgSettings_double.dll.
class SettingsDialogDouble : public DoubleInPlace {
public:
    SettingsDialogDouble();
};

// "T4OLDlgActions.DlgActions" answered by T4OLDlgActions_double.dll.
class ActionsDialogDouble : public DoubleInPlace {
public:
    ActionsDialogDouble();
};

}  // namespace test_doubles
