// The extended control: what a container adds to each control it sites and what its
// code reaches the control through. Its own members are the container's (the control's
// name, Tag, place and visibility); every other name and DISPID goes on to the control's
// own IDispatch, so `ctl.Tag = "x"` and `ctl.Caption = "y"` both work on one object.
//
// Extender DISPIDs (chosen here, outside the range controls use for their own members):
//   Name 0x80010000 (read only), Visible 0x80010007, Left 0x80010100, Top 0x80010101,
//   Width 0x80010102, Height 0x80010103, Tag 0x80010104, TabStop 0x80010105,
//   Object 0x80010106 (read only: the control itself).
// Left, Top, Width and Height are in the container's units (pixels or twips).
//
// Threads: the container's thread. After the control is removed every extender member
// fails with CO_E_OBJNOTCONNECTED.
#pragma once

#include <windows.h>
#include <ole2.h>

#include "kit/com/object.h"

namespace kit::controls {

class CControlSite;

enum ExtenderDispid : DISPID {
    kExtenderName = static_cast<DISPID>(0x80010000),
    kExtenderVisible = static_cast<DISPID>(0x80010007),
    kExtenderLeft = static_cast<DISPID>(0x80010100),
    kExtenderTop = static_cast<DISPID>(0x80010101),
    kExtenderWidth = static_cast<DISPID>(0x80010102),
    kExtenderHeight = static_cast<DISPID>(0x80010103),
    kExtenderTag = static_cast<DISPID>(0x80010104),
    kExtenderTabStop = static_cast<DISPID>(0x80010105),
    kExtenderObject = static_cast<DISPID>(0x80010106),
};

class CExtender : public kit::com::ObjectRoot<CExtender>, public IDispatch {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;

    explicit CExtender(CControlSite* site) : site_(site) {}
    // The control was removed: every member fails from now on.
    void detach() noexcept { site_ = nullptr; }

    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excep, UINT* arg_err) override;

private:
    HRESULT get(DISPID id, VARIANT* result);
    HRESULT put(DISPID id, const VARIANT& value);

    CControlSite* site_;  // not owned: the site owns this extender
};

}  // namespace kit::controls
