// The task-pane test control: an in-place ActiveX control with a window of its own that
// shows its caption and keeps the rectangle its site gives it.
//
// Apartment-threaded: called on the thread of the apartment that made it.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <oleidl.h>

#include <string>

#include "TolvoSimPaneControl.h"
#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"

inline constexpr wchar_t kPaneControlWindowClass[] = L"TolvoSimPaneControl";

class CPaneControl : public kit::com::ObjectRoot<CPaneControl>,
                     public kit::com::Dispatch<IPaneControl>,
                     public IOleObject,
                     public IOleInPlaceObject {
public:
    using Interfaces = kit::com::InterfaceList<IPaneControl, IOleObject, IOleInPlaceObject>;

    CPaneControl() = default;
    void final_release();
    HRESULT query_extra(REFIID riid, void** ppv);

    // IPaneControl
    STDMETHODIMP get_Caption(BSTR* value) override;
    STDMETHODIMP put_Caption(BSTR value) override;
    STDMETHODIMP get_Window(long* value) override;
    STDMETHODIMP get_ControlWidth(long* value) override;
    STDMETHODIMP get_ControlHeight(long* value) override;
    STDMETHODIMP get_InPlaceActive(VARIANT_BOOL* value) override;

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override;
    STDMETHODIMP GetClientSite(IOleClientSite** site) override;
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP Close(DWORD) override;
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT rect) override;
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* clsid) override;
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return OLE_S_USEREG; }
    STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return S_OK; }
    STDMETHODIMP GetExtent(DWORD, SIZEL* size) override;
    STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override;
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleWindow, IOleInPlaceObject
    STDMETHODIMP GetWindow(HWND* window) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override;
    STDMETHODIMP UIDeactivate() override { return S_OK; }
    STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT clip) override;
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

private:
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wp, LPARAM lp);

    kit::com::ComPtr<IOleClientSite> site_;
    kit::com::ComPtr<IOleInPlaceSite> in_place_site_;
    HWND window_ = nullptr;
    std::wstring caption_ = L"Pane control";
};
