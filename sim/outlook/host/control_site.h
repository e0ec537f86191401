// The site of an ActiveX control hosted in a window of ours: it makes the control by
// ProgID, activates it in place in the container window and gives it its rectangle.
// The site answers what a control asks of its container: the client site, the in-place
// site and a minimal in-place frame (no menus, no border space, no accelerators).
//
// Lives in the host's single-threaded apartment; called on the UI thread only.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <oleidl.h>

#include <string>

#include "kit/com/com_ptr.h"
#include "kit/com/object.h"

namespace sim::outlook::host {

class CControlSite : public kit::com::ObjectRoot<CControlSite>,
                     public IOleClientSite,
                     public IOleInPlaceSite,
                     public IOleInPlaceFrame {
public:
    using Interfaces = kit::com::InterfaceList<IOleClientSite, IOleInPlaceSite, IOleInPlaceFrame, IOleInPlaceUIWindow>;

    CControlSite() = default;
    HRESULT query_extra(REFIID riid, void** ppv);

    // Makes the control of `prog_id` and activates it in place in `container` at `rect`.
    HRESULT create(const std::wstring& prog_id, HWND container, const RECT& rect);
    // Moves and sizes the control.
    void move(const RECT& rect);
    // Deactivates and closes the control and lets it go.
    void close();
    // The control's own IDispatch, the same object on every call; null when it has none.
    IDispatch* control() const noexcept { return dispatch_.get(); }

    // IOleClientSite
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** out) override;
    STDMETHODIMP GetContainer(IOleContainer** out) override;
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow (of both the in-place site and the frame)
    STDMETHODIMP GetWindow(HWND* out) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                  LPRECT clip, LPOLEINPLACEFRAMEINFO info) override;
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return S_OK; }
    STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
    STDMETHODIMP OnPosRectChange(LPCRECT rect) override;

    // IOleInPlaceUIWindow
    STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }

    // IOleInPlaceFrame
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

private:
    HWND container_ = nullptr;
    RECT rect_{};
    kit::com::ComPtr<IOleObject> object_;
    kit::com::ComPtr<IOleInPlaceObject> in_place_;
    kit::com::ComPtr<IDispatch> dispatch_;
};

}  // namespace sim::outlook::host
