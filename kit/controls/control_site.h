// The site of one control in a ControlContainer: what the control asks of its container
// (client site, in-place site with windowless support, control site, ambient properties
// through IDispatch) and, on the container's side, the control's name, Tag, place,
// visibility, extender and event sink.
//
// Threads: the container's thread only.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

#include <string>
#include <utility>
#include <vector>

#include "kit/com/com_ptr.h"
#include "kit/com/object.h"
#include "kit/com/variant.h"
#include "kit/controls/event_sink.h"
#include "kit/controls/extender.h"
#include "kit/controls/property_bag.h"

namespace kit::controls {

class ControlContainer;

// A control's place in container units (pixels or twips, as the container counts).
struct Geometry {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

class CControlSite : public kit::com::ObjectRoot<CControlSite>,
                     public IOleClientSite,
                     public IOleInPlaceSiteWindowless,
                     public IOleControlSite,
                     public IDispatch {
public:
    using Interfaces = kit::com::InterfaceList<IOleClientSite, IOleInPlaceSiteWindowless, IOleInPlaceSiteEx,
                                               IOleInPlaceSite, IOleWindow, IOleControlSite, IDispatch>;

    CControlSite(ControlContainer& container, std::wstring name, std::wstring prog_id);
    HRESULT final_construct();

    // Sites `control`: client site, initial properties (form data through
    // IPersistPropertyBag, or for a control without it InitNew and a put by name of each
    // value; no form data: InitNew), extent,
    // event sink, then in-place activation at `rect` (pixels) when visible.
    HRESULT attach(IUnknown* control, const RECT& rect, bool visible, const FormData* data);
    // Deactivates and closes the control, disconnects its events and lets it go.
    void close();

    // ---- The container's side
    const std::wstring& name() const noexcept { return name_; }
    // The ProgID the control was made from; empty for a control handed over as an object.
    const std::wstring& prog_id() const noexcept { return prog_id_; }
    IUnknown* object() const noexcept { return object_.get(); }
    // The control's own IDispatch (its default interface); null when it has none.
    IDispatch* control() const noexcept { return dispatch_.get(); }
    // The extended control: the container's members in front of the control's own.
    IDispatch* extender() const noexcept { return extender_ref_.get(); }
    ControlEvents& events() noexcept { return events_; }

    const std::wstring& tag() const noexcept { return tag_; }
    void set_tag(std::wstring tag) { tag_ = std::move(tag); }
    bool tab_stop() const noexcept { return tab_stop_; }
    void set_tab_stop(bool tab_stop) noexcept { tab_stop_ = tab_stop; }
    bool visible() const noexcept { return visible_; }
    HRESULT set_visible(bool visible);
    // The place in the container's window, in pixels, and in container units.
    // Container units keep what was set (a Top of 118.8 reads back so); the control
    // itself is placed at the nearest pixels.
    const RECT& rect() const noexcept { return rect_; }
    const Geometry& geometry() const noexcept { return geometry_; }
    void move(const RECT& rect);
    void set_geometry(const Geometry& geometry);

    bool in_place_active() const noexcept { return in_place_active_; }
    bool windowless() const noexcept { return windowless_; }
    bool ui_active() const noexcept { return ui_active_; }
    // The control's window while it is active with one; null otherwise.
    HWND control_window() const;
    // Gives the control the keyboard focus (UI activation).
    HRESULT focus();
    // A message for a windowless control (positions in the container's client coordinates).
    bool window_message(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
    // Draws a windowless control into the container's paint.
    void draw(HDC dc);
    void ambient_changed(DISPID id);

    // ---- IOleClientSite
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override;
    STDMETHODIMP GetContainer(IOleContainer** container) override;
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // ---- IOleWindow, IOleInPlaceSite, IOleInPlaceSiteEx, IOleInPlaceSiteWindowless
    STDMETHODIMP GetWindow(HWND* window) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP CanInPlaceActivate() override;
    STDMETHODIMP OnInPlaceActivate() override;
    STDMETHODIMP OnUIActivate() override;
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                  LPRECT clip, LPOLEINPLACEFRAMEINFO info) override;
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override;
    STDMETHODIMP OnInPlaceDeactivate() override;
    STDMETHODIMP DiscardUndoState() override { return S_OK; }
    STDMETHODIMP DeactivateAndUndo() override;
    STDMETHODIMP OnPosRectChange(LPCRECT rect) override;
    STDMETHODIMP OnInPlaceActivateEx(BOOL* no_redraw, DWORD flags) override;
    STDMETHODIMP OnInPlaceDeactivateEx(BOOL) override { return OnInPlaceDeactivate(); }
    STDMETHODIMP RequestUIActivate() override { return container_ ? S_OK : E_UNEXPECTED; }
    STDMETHODIMP CanWindowlessActivate() override;
    STDMETHODIMP GetCapture() override;
    STDMETHODIMP SetCapture(BOOL capture) override;
    STDMETHODIMP GetFocus() override;
    STDMETHODIMP SetFocus(BOOL focus) override;
    STDMETHODIMP GetDC(LPCRECT rect, DWORD flags, HDC* dc) override;
    STDMETHODIMP ReleaseDC(HDC dc) override;
    STDMETHODIMP InvalidateRect(LPCRECT rect, BOOL erase) override;
    STDMETHODIMP InvalidateRgn(HRGN region, BOOL erase) override;
    STDMETHODIMP ScrollRect(INT dx, INT dy, LPCRECT scroll, LPCRECT clip) override;
    STDMETHODIMP AdjustRect(LPRECT rect) override;
    STDMETHODIMP OnDefWindowMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

    // ---- IOleControlSite
    STDMETHODIMP OnControlInfoChanged() override { return S_OK; }
    STDMETHODIMP LockInPlaceActive(BOOL) override { return S_OK; }
    STDMETHODIMP GetExtendedControl(IDispatch** extended) override;
    STDMETHODIMP TransformCoords(POINTL* himetric, POINTF* container, DWORD flags) override;
    STDMETHODIMP TranslateAccelerator(MSG* message, DWORD modifiers) override;
    STDMETHODIMP OnFocus(BOOL focus) override;
    STDMETHODIMP ShowPropertyFrame() override { return E_NOTIMPL; }

    // ---- IDispatch: the ambient properties
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                        UINT*) override;

private:
    HRESULT load_initial(const FormData* data);
    Geometry pixels_geometry(const RECT& rect) const;
    void apply_rect(const RECT& rect);
    void invalidate_area(const RECT& rect);

    ControlContainer* container_;  // not owned; null once the site is closed
    std::wstring name_;
    std::wstring prog_id_;
    std::wstring tag_;
    RECT rect_{};
    Geometry geometry_;
    bool visible_ = true;
    bool tab_stop_ = true;
    bool in_place_active_ = false;
    bool windowless_ = false;
    bool ui_active_ = false;
    kit::com::ComPtr<IOleObject> object_;
    kit::com::ComPtr<IDispatch> dispatch_;
    kit::com::ComPtr<IOleInPlaceObject> in_place_;
    kit::com::ComPtr<IOleInPlaceObjectWindowless> windowless_object_;
    kit::com::ComPtr<IViewObject> view_;
    kit::com::ComPtr<IDispatch> extender_ref_;
    CExtender* extender_ = nullptr;  // the object extender_ref_ holds
    ControlEvents events_;
};

}  // namespace kit::controls
