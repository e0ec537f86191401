/*
 * Paints a caption centred in the control and answers its container's questions about the window.
 * The handle, client size and in-place state are read afresh at each call, so the caption is the
 * one value stored here. The server definition at the end describes the class and its type library
 * for registration.
 */
#include "pane_control.h"

#include "kit/com/bstr.h"
#include "kit/com/factory.h"
#include "kit/com/server.h"

void CPaneControl::draw(HDC dc, const RECT& bounds) {
    // FillRect accepts a system colour index plus one in place of a brush, so there is no brush to
    // delete.
    FillRect(dc, &bounds, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    RECT text = bounds;
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, caption_.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

RECT CPaneControl::client() const {
    RECT rect{};
    // Without a window the rectangle stays zero, so width and height both read 0.
    if (window()) GetClientRect(window(), &rect);
    return rect;
}

STDMETHODIMP CPaneControl::get_Caption(BSTR* value) { return kit::com::copy_to(caption_, value); }

STDMETHODIMP CPaneControl::put_Caption(BSTR value) {
    caption_ = kit::com::to_wstring(value);
    property_changed(1);
    return S_OK;
}

// Window handles carry 32 significant bits even on 64-bit Windows, so a long holds one.
STDMETHODIMP CPaneControl::get_Window(long* value) {
    if (!value) return E_POINTER;
    *value = static_cast<long>(reinterpret_cast<INT_PTR>(window()));
    return S_OK;
}

STDMETHODIMP CPaneControl::get_ControlWidth(long* value) {
    if (!value) return E_POINTER;
    *value = client().right;
    return S_OK;
}

STDMETHODIMP CPaneControl::get_ControlHeight(long* value) {
    if (!value) return E_POINTER;
    *value = client().bottom;
    return S_OK;
}

STDMETHODIMP CPaneControl::get_InPlaceActive(VARIANT_BOOL* value) {
    if (!value) return E_POINTER;
    *value = in_place_active() && window() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

const kit::com::ServerDefinition& kit::com::server_definition() {
    static const ServerDefinition server{
        {{&CLSID_PaneControl, L"Tolvo simulated Outlook task-pane test control", L"TolvoSim.PaneControl",
          ProgIdForms::VersionedAndIndependent, Threading::Apartment,
          [] { return static_cast<IClassFactory*>(ClassFactory<CPaneControl>::get()); }, true,
          {{L"Control", L""}, {L"MiscStatus", L"131473"}}}},
        &LIBID_TolvoSimPaneControlLib, 1, 0};
    return server;
}
