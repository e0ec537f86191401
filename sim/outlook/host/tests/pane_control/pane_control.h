// The task-pane test control: a windowed control of the control kit that shows its
// caption and reports the window and size its container gave it.
//
// Apartment-threaded: called on the thread of the apartment that made it.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>

#include "TolvoSimPaneControl.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"
#include "kit/controls/control_base.h"

class CPaneControl : public kit::com::ObjectRoot<CPaneControl>,
                     public kit::com::Dispatch<IPaneControl>,
                     public kit::controls::ControlBase<CPaneControl> {
public:
    using Interfaces = kit::controls::ControlInterfaces<IPaneControl>;
    static constexpr DWORD kMiscStatus =
        OLEMISC_RECOMPOSEONRESIZE | OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST;
    static const CLSID& class_id() { return CLSID_PaneControl; }
    static const IID& source_iid() { return IID_NULL; }

    // Control hooks
    void draw(HDC dc, const RECT& bounds);
    DWORD window_style() const { return WS_VISIBLE | WS_BORDER | WS_CLIPSIBLINGS; }

    // IPaneControl
    STDMETHODIMP get_Caption(BSTR* value) override;
    STDMETHODIMP put_Caption(BSTR value) override;
    STDMETHODIMP get_Window(long* value) override;
    STDMETHODIMP get_ControlWidth(long* value) override;
    STDMETHODIMP get_ControlHeight(long* value) override;
    STDMETHODIMP get_InPlaceActive(VARIANT_BOOL* value) override;

private:
    RECT client() const;

    std::wstring caption_ = L"Pane control";
};
