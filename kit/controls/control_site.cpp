/*
 * Sites one control: attach loads it, gives it this object as client site and activates it in
 * place, and the control then calls back through the site interfaces below. Those callbacks record
 * the activation state and pass focus, capture, keys and UI activation on to the container, which
 * keeps them for all its sites. The rectangle is held twice, as whole pixels for the control and
 * as fractional container units for callers. The back pointer to the container is cleared at the
 * end of close, so methods that need the container test it first and fail or do nothing on a
 * closed site.
 */
#include "kit/controls/control_site.h"

#include <olectl.h>

#include <cmath>

#include "kit/com/bstr.h"
#include "kit/com/guard.h"
#include "kit/com/late_call.h"
#include "kit/controls/control_container.h"
#include "kit/controls/ole_units.h"

namespace kit::controls {

using kit::com::ComPtr;
using kit::com::Variant;

namespace {

// Pairs an ambient property's name with its DISPID, for controls that look ambients up by name.
struct AmbientName {
    const wchar_t* name;
    DISPID id;
};

// Searched by GetIDsOfNames without regard to case. Each id here has a case in Invoke; a name
// added without one would resolve and then fail with DISP_E_MEMBERNOTFOUND.
const AmbientName kAmbientNames[] = {
    {L"UserMode", DISPID_AMBIENT_USERMODE},
    {L"BackColor", DISPID_AMBIENT_BACKCOLOR},
    {L"ForeColor", DISPID_AMBIENT_FORECOLOR},
    {L"Font", DISPID_AMBIENT_FONT},
    {L"LocaleID", DISPID_AMBIENT_LOCALEID},
    {L"DisplayName", DISPID_AMBIENT_DISPLAYNAME},
    {L"MessageReflect", DISPID_AMBIENT_MESSAGEREFLECT},
    {L"ShowGrabHandles", DISPID_AMBIENT_SHOWGRABHANDLES},
    {L"ShowHatching", DISPID_AMBIENT_SHOWHATCHING},
    {L"SupportsMnemonics", DISPID_AMBIENT_SUPPORTSMNEMONICS},
    {L"UIDead", DISPID_AMBIENT_UIDEAD},
    {L"AutoClip", DISPID_AMBIENT_AUTOCLIP},
    {L"Appearance", DISPID_AMBIENT_APPEARANCE},
};

// Right and bottom are exclusive, so {10, 10, 90, 35} is 80 wide and 25 high.
LONG width_of(const RECT& r) { return r.right - r.left; }
LONG height_of(const RECT& r) { return r.bottom - r.top; }

}  // namespace

CControlSite::CControlSite(ControlContainer& container, std::wstring name, std::wstring prog_id)
    : container_(&container), name_(std::move(name)), prog_id_(std::move(prog_id)) {}

// The extender is made with a plain pointer back to this site, which is why close calls detach on
// it.
HRESULT CControlSite::final_construct() {
    kit::com::ComObject<CExtender>* extender = nullptr;
    HRESULT hr = kit::com::ComObject<CExtender>::create_instance(&extender, this);
    if (FAILED(hr)) return hr;
    extender_ref_ = ComPtr<IDispatch>::adopt(extender);
    // Kept beside the IDispatch reference because detach is a member of the class, not of
    // IDispatch. It owns no reference of its own.
    extender_ = extender;
    return S_OK;
}

// The order matters: place and visibility are stored first because the control asks for them
// during activation, and initial values go in before the control is shown. A failed load or
// activation closes the site again, so the caller gets the error and a site without a control.
HRESULT CControlSite::attach(IUnknown* control, const RECT& rect, bool visible, const FormData* data) {
    if (!control) return E_POINTER;
    rect_ = rect;
    geometry_ = pixels_geometry(rect);
    visible_ = visible;
    HRESULT hr = control->QueryInterface(IID_IOleObject, object_.put_void());
    if (FAILED(hr)) return hr;
    // Starts at zero, so a control that reports nothing is loaded first and sited afterwards.
    DWORD status = 0;
    object_->GetMiscStatus(DVASPECT_CONTENT, &status);
    // Such a control wants its site, and with it the ambient properties, while it loads. The
    // others get the site after load_initial; the two tests exclude each other, so
    // SetClientSite(this) runs once.
    if (status & OLEMISC_SETCLIENTSITEFIRST) object_->SetClientSite(this);
    hr = load_initial(data);
    if (FAILED(hr)) {
        close();
        return hr;
    }
    if (!(status & OLEMISC_SETCLIENTSITEFIRST)) object_->SetClientSite(this);
    // OLE extents are in HIMETRIC, 2540 to the inch: 80 by 25 pixels at 96 dpi come to about 2117
    // by 661.
    SIZEL extent = pixels_to_himetric(SIZE{width_of(rect_), height_of(rect_)});
    object_->SetExtent(DVASPECT_CONTENT, &extent);
    dispatch_ = object_.try_query<IDispatch>();
    view_ = object_.try_query<IViewObject>();
    // Connected after the initial values are in, so events the control raises while loading are
    // not heard, but those raised during activation are.
    events_.connect(object_.get());
    if (visible_ && !(status & OLEMISC_INVISIBLEATRUNTIME)) {
        // Before this returns, the control calls back into the site: CanInPlaceActivate, one of
        // the OnInPlaceActivate methods, GetWindowContext. They read visible_ and rect_, which
        // must be set by now.
        hr = object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, this, 0, container_->window(), &rect_);
        if (FAILED(hr)) {
            close();
            return hr;
        }
        in_place_ = object_.try_query<IOleInPlaceObject>();
        // Passes rect_ rather than the parameter: OnPosRectChange may have moved the control
        // during activation, when in_place_ was still null and apply_rect could not send the
        // rectangles.
        if (in_place_) in_place_->SetObjectRects(&rect_, &rect_);
    }
    return S_OK;
}

// A control is initialised either by Load or by InitNew, not both, hence the early return after
// Load. Runs before attach fills dispatch_, so it queries the interfaces from object_ itself.
HRESULT CControlSite::load_initial(const FormData* data) {
    if (data) {
        if (auto bag_persist = object_.try_query<IPersistPropertyBag>()) {
            kit::com::ComObject<CPropertyBag>* bag = nullptr;
            HRESULT hr = kit::com::ComObject<CPropertyBag>::create_instance(&bag, *data);
            if (FAILED(hr)) return hr;
            // Holds the bag for the length of the Load call; a control that wants it longer must
            // take its own reference.
            auto held = ComPtr<IPropertyBag>::adopt(bag);
            return bag_persist->Load(held.get(), nullptr);
        }
    }
    if (auto stream_persist = object_.try_query<IPersistStreamInit>()) {
        HRESULT hr = stream_persist->InitNew();
        if (FAILED(hr)) return hr;
    } else if (auto bag_persist = object_.try_query<IPersistPropertyBag>()) {
        HRESULT hr = bag_persist->InitNew();
        if (FAILED(hr)) return hr;
    }
    if (!data) return S_OK;
    auto dispatch = object_.try_query<IDispatch>();
    if (!dispatch) return E_NOINTERFACE;
    // The first value the control refuses ends the loop, and attach then closes the control.
    // Values already put are not taken back.
    for (const auto& [name, value] : *data) {
        HRESULT hr = kit::com::late_invoke(dispatch.get(), name.c_str(), DISPATCH_PROPERTYPUT, {value}, nullptr);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// May be called again: without an object it just drops the container. Otherwise the container
// pointer has to last until the end, because InPlaceDeactivate comes back through
// OnInPlaceDeactivate, which tells the container to forget the site's activation.
void CControlSite::close() {
    if (!object_) {
        container_ = nullptr;
        return;
    }
    // The control may hold the last reference to this site and drops it in SetClientSite(nullptr);
    // this one keeps the members valid for the lines that follow.
    ComPtr<IUnknown> keep(static_cast<IOleClientSite*>(this));
    // First, so that events raised while the control shuts down reach no handler.
    events_.disconnect();
    if (auto in_place = object_.try_query<IOleInPlaceObject>()) in_place->InPlaceDeactivate();
    object_->Close(OLECLOSE_NOSAVE);
    object_->SetClientSite(nullptr);
    if (extender_) extender_->detach();
    in_place_ = nullptr;
    windowless_object_ = nullptr;
    view_ = nullptr;
    dispatch_ = nullptr;
    object_ = nullptr;
    container_ = nullptr;
}

// Width and height are converted as lengths of their own, not as differences of converted edges. A
// closed site gives all zeros.
Geometry CControlSite::pixels_geometry(const RECT& rect) const {
    if (!container_) return {};
    return {container_->pixels_to_units(rect.left, true), container_->pixels_to_units(rect.top, false),
            container_->pixels_to_units(width_of(rect), true), container_->pixels_to_units(height_of(rect), false)};
}

void CControlSite::set_geometry(const Geometry& g) {
    if (!container_) return;
    const LONG left = container_->units_to_pixels(g.left, true);
    const LONG top = container_->units_to_pixels(g.top, false);
    geometry_ = g;
    apply_rect(RECT{left, top, left + container_->units_to_pixels(g.width, true),
                    top + container_->units_to_pixels(g.height, false)});
}

// The pixels are the source here, so any fraction kept from an earlier set_geometry is replaced.
void CControlSite::move(const RECT& rect) {
    geometry_ = pixels_geometry(rect);
    apply_rect(rect);
}

// Leaves geometry_ to its callers, which set it beforehand. Without an object only the rectangle
// is stored.
void CControlSite::apply_rect(const RECT& rect) {
    const RECT old = rect_;
    rect_ = rect;
    if (!object_) return;
    SIZEL extent = pixels_to_himetric(SIZE{width_of(rect_), height_of(rect_)});
    object_->SetExtent(DVASPECT_CONTENT, &extent);
    if (in_place_) in_place_->SetObjectRects(&rect_, &rect_);
    // A windowless control has no window for the system to move, so both the place it left and the
    // place it now takes must be repainted.
    if (windowless_) {
        invalidate_area(old);
        invalidate_area(rect_);
    }
}

HRESULT CControlSite::set_visible(bool visible) {
    if (!object_ || !container_) return CO_E_OBJNOTCONNECTED;
    if (visible == visible_) return S_OK;
    // Set before DoVerb because CanInPlaceActivate answers from it; with the old value the site
    // would refuse the activation.
    visible_ = visible;
    if (visible && !in_place_active_) {
        HRESULT hr = object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, this, 0, container_->window(), &rect_);
        if (FAILED(hr)) return hr;
        // A control attached hidden was not activated then, so its in-place interface is fetched
        // on the first showing.
        if (!in_place_) in_place_ = object_.try_query<IOleInPlaceObject>();
        if (in_place_) in_place_->SetObjectRects(&rect_, &rect_);
    }
    // A control being hidden gives up its UI activation first. It stays in-place active, so
    // showing it again needs no new activation.
    if (!visible && ui_active_ && in_place_) in_place_->UIDeactivate();
    // SW_SHOWNA shows the window without activating it, so the focus stays where it is. A
    // windowless control has no window here; draw checks visible_, and the repaint below makes it
    // appear or vanish.
    if (HWND window = control_window()) ShowWindow(window, visible ? SW_SHOWNA : SW_HIDE);
    if (windowless_) invalidate_area(rect_);
    return S_OK;
}

HWND CControlSite::control_window() const {
    HWND window = nullptr;
    if (in_place_active_ && !windowless_ && in_place_) in_place_->GetWindow(&window);
    return window;
}

HRESULT CControlSite::focus() {
    if (!object_ || !container_) return CO_E_OBJNOTCONNECTED;
    return object_->DoVerb(OLEIVERB_UIACTIVATE, nullptr, this, 0, container_->window(), &rect_);
}

// Only S_OK counts as handled. With S_FALSE, result must not be used and the message is still open
// for other handling.
bool CControlSite::window_message(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    if (!windowless_object_) return false;
    return windowless_object_->OnWindowMessage(message, wparam, lparam, &result) == S_OK;
}

// Controls with a window paint themselves and are passed over. The bounds are in client
// coordinates of the container's window, so dc must have its origin there.
void CControlSite::draw(HDC dc) {
    if (!view_ || !windowless_ || !visible_) return;
    const RECTL bounds{rect_.left, rect_.top, rect_.right, rect_.bottom};
    view_->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0);
}

void CControlSite::ambient_changed(DISPID id) {
    if (auto control = object_.try_query<IOleControl>()) control->OnAmbientPropertyChange(id);
}

void CControlSite::invalidate_area(const RECT& rect) {
    if (container_) ::InvalidateRect(container_->window(), &rect, TRUE);
}

// ---- IOleClientSite

STDMETHODIMP CControlSite::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
    if (moniker) *moniker = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CControlSite::GetContainer(IOleContainer** container) {
    if (container) *container = nullptr;
    return E_NOINTERFACE;
}

// ---- IOleInPlaceSite and its extensions

STDMETHODIMP CControlSite::GetWindow(HWND* window) {
    if (!window) return E_POINTER;
    *window = container_ ? container_->window() : nullptr;
    return *window ? S_OK : E_FAIL;
}

STDMETHODIMP CControlSite::CanInPlaceActivate() { return container_ && visible_ ? S_OK : S_FALSE; }

// The older call carries no flags and so cannot ask for windowless activation: the control has its
// own window.
STDMETHODIMP CControlSite::OnInPlaceActivate() {
    if (!container_) return E_UNEXPECTED;
    in_place_active_ = true;
    windowless_ = false;
    return S_OK;
}

STDMETHODIMP CControlSite::OnInPlaceActivateEx(BOOL* no_redraw, DWORD flags) {
    return kit::com::guarded([&]() -> HRESULT {
        if (!container_) return E_UNEXPECTED;
        // The control is told to redraw itself on activation.
        if (no_redraw) *no_redraw = FALSE;
        in_place_active_ = true;
        windowless_ = (flags & ACTIVATE_WINDOWLESS) != 0;
        if (windowless_) {
            // Window messages reach a windowless control through this interface alone, so without
            // it the activation is undone and refused.
            if (FAILED(object_->QueryInterface(IID_IOleInPlaceObjectWindowless, windowless_object_.put_void()))) {
                in_place_active_ = windowless_ = false;
                return E_NOINTERFACE;
            }
        }
        return S_OK;
    });
}

STDMETHODIMP CControlSite::OnInPlaceDeactivate() {
    return kit::com::guarded([&]() -> HRESULT {
        in_place_active_ = false;
        ui_active_ = false;
        // Must come before windowless_ is cleared. The control's pixels lie in the container's
        // window and would otherwise stay there.
        if (windowless_) invalidate_area(rect_);
        windowless_ = false;
        windowless_object_ = nullptr;
        if (container_) container_->site_deactivated(this);
        return S_OK;
    });
}

STDMETHODIMP CControlSite::OnUIActivate() {
    return kit::com::guarded([&]() -> HRESULT {
        if (!container_) return E_UNEXPECTED;
        ui_active_ = true;
        container_->site_ui_activated(this);
        return S_OK;
    });
}

STDMETHODIMP CControlSite::OnUIDeactivate(BOOL) {
    return kit::com::guarded([&]() -> HRESULT {
        ui_active_ = false;
        if (container_) container_->site_ui_deactivated(this);
        return S_OK;
    });
}

// The pointers are cleared before the container is tested, so a failing call leaves nulls to the
// caller. A null document means that the frame also serves as the document window.
STDMETHODIMP CControlSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                            LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
    if (!frame || !document || !position || !clip || !info) return E_POINTER;
    *frame = nullptr;
    *document = nullptr;
    if (!container_) return E_UNEXPECTED;
    *frame = container_->frame();
    // frame() returns a borrowed pointer, while the control releases what it gets here.
    if (*frame) (*frame)->AddRef();
    *position = rect_;
    *clip = rect_;
    info->fMDIApp = FALSE;
    info->hwndFrame = GetAncestor(container_->window(), GA_ROOT);
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
}

// No undo state is kept, so this only ends the UI activation.
STDMETHODIMP CControlSite::DeactivateAndUndo() {
    return kit::com::guarded([&]() -> HRESULT {
        if (in_place_) in_place_->UIDeactivate();
        return S_OK;
    });
}

// The control proposes a new rectangle; move accepts it unchanged and confirms it through
// SetObjectRects.
STDMETHODIMP CControlSite::OnPosRectChange(LPCRECT rect) {
    return kit::com::guarded([&]() -> HRESULT {
        if (!rect) return E_POINTER;
        move(*rect);
        return S_OK;
    });
}

STDMETHODIMP CControlSite::CanWindowlessActivate() {
    return container_ && container_->windowless_allowed() ? S_OK : S_FALSE;
}

// Windowless controls share one window, so the Win32 capture cannot tell them apart. The container
// records which site has it, and likewise the focus.
STDMETHODIMP CControlSite::GetCapture() { return container_ && container_->capture() == this ? S_OK : S_FALSE; }

STDMETHODIMP CControlSite::SetCapture(BOOL capture) {
    return kit::com::guarded([&]() -> HRESULT {
        if (!container_ || !windowless_) return E_UNEXPECTED;
        container_->set_capture(this, capture != FALSE);
        return S_OK;
    });
}

STDMETHODIMP CControlSite::GetFocus() {
    return container_ && container_->windowless_focus() == this ? S_OK : S_FALSE;
}

STDMETHODIMP CControlSite::SetFocus(BOOL focus) {
    return kit::com::guarded([&]() -> HRESULT {
        if (!container_ || !windowless_) return E_UNEXPECTED;
        container_->set_windowless_focus(this, focus != FALSE);
        return S_OK;
    });
}

// The clip keeps the control from painting over its neighbours in the shared window. Each DC
// obtained here goes back through ReleaseDC while the site is still open.
STDMETHODIMP CControlSite::GetDC(LPCRECT rect, DWORD, HDC* dc) {
    if (!dc) return E_POINTER;
    *dc = nullptr;
    if (!container_) return E_UNEXPECTED;
    *dc = ::GetDC(container_->window());
    if (!*dc) return E_FAIL;
    const RECT& clip = rect ? *rect : rect_;
    IntersectClipRect(*dc, clip.left, clip.top, clip.right, clip.bottom);
    return S_OK;
}

STDMETHODIMP CControlSite::ReleaseDC(HDC dc) {
    if (!container_) return E_UNEXPECTED;
    ::ReleaseDC(container_->window(), dc);
    return S_OK;
}

// Limits the request to the control's own area: for a control at {10, 10, 90, 35}, {0, 0, 50, 50}
// becomes {10, 10, 50, 35}. A rectangle wholly outside becomes empty and invalidates nothing. The
// Win32 function of the same name needs the leading :: here, since the member hides it.
STDMETHODIMP CControlSite::InvalidateRect(LPCRECT rect, BOOL erase) {
    if (!container_) return E_UNEXPECTED;
    RECT area = rect_;
    if (rect) IntersectRect(&area, rect, &rect_);
    ::InvalidateRect(container_->window(), &area, erase);
    return S_OK;
}

STDMETHODIMP CControlSite::InvalidateRgn(HRGN region, BOOL erase) {
    if (!container_) return E_UNEXPECTED;
    // A null region means the whole control here, but to the Win32 call it would mean the whole
    // window.
    if (!region) return InvalidateRect(nullptr, erase);
    ::InvalidateRgn(container_->window(), region, erase);
    return S_OK;
}

// Repaints the whole control instead of moving pixels, whatever distance is asked for.
STDMETHODIMP CControlSite::ScrollRect(INT, INT, LPCRECT, LPCRECT) { return InvalidateRect(nullptr, TRUE); }

STDMETHODIMP CControlSite::AdjustRect(LPRECT rect) { return rect ? S_OK : E_POINTER; }

STDMETHODIMP CControlSite::OnDefWindowMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    return kit::com::guarded([&]() -> HRESULT {
        if (!result) return E_POINTER;
        if (!container_) return E_UNEXPECTED;
        *result = DefWindowProcW(container_->window(), message, wparam, lparam);
        return S_OK;
    });
}

// ---- IOleControlSite

STDMETHODIMP CControlSite::GetExtendedControl(IDispatch** extended) {
    if (!extended) return E_POINTER;
    *extended = nullptr;
    if (!container_) return E_UNEXPECTED;
    return extender_ref_.copy_to(extended);
}

// Scales only, without adding the control's position, so points and sizes convert alike. At 96
// dpi, 2540 HIMETRIC becomes 96 in a container that counts pixels. The way back passes through
// whole pixels, so a round trip can lose a fraction.
STDMETHODIMP CControlSite::TransformCoords(POINTL* himetric, POINTF* container, DWORD flags) {
    return kit::com::guarded([&]() -> HRESULT {
        if (!himetric || !container) return E_POINTER;
        if (!container_) return E_UNEXPECTED;
        if (flags & XFORMCOORDS_HIMETRICTOCONTAINER) {
            container->x = static_cast<float>(
                container_->pixels_to_units(himetric_to_pixels(himetric->x, screen_dpi_x()), true));
            container->y = static_cast<float>(
                container_->pixels_to_units(himetric_to_pixels(himetric->y, screen_dpi_y()), false));
            return S_OK;
        }
        if (flags & XFORMCOORDS_CONTAINERTOHIMETRIC) {
            himetric->x = pixels_to_himetric(container_->units_to_pixels(container->x, true), screen_dpi_x());
            himetric->y = pixels_to_himetric(container_->units_to_pixels(container->y, false), screen_dpi_y());
            return S_OK;
        }
        return E_INVALIDARG;
    });
}

// A control hands back a key it does not use itself; Tab and the owner's keys are then handled by
// the container. S_FALSE tells the control that nobody took it.
STDMETHODIMP CControlSite::TranslateAccelerator(MSG* message, DWORD) {
    return kit::com::guarded([&]() -> HRESULT {
        if (!message) return E_POINTER;
        return container_ && container_->dialog_key(*message) ? S_OK : S_FALSE;
    });
}

STDMETHODIMP CControlSite::OnFocus(BOOL focus) {
    return kit::com::guarded([&]() -> HRESULT {
        if (container_) container_->site_focus(this, focus != FALSE);
        return S_OK;
    });
}

// ---- Ambient properties

STDMETHODIMP CControlSite::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

STDMETHODIMP CControlSite::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

// Only the first name can be a member; further ones would be parameter names, which ambient
// properties do not have. So {"backcolor"} succeeds, while {"BackColor", "x"} fills ids[0], leaves
// ids[1] at DISPID_UNKNOWN and returns DISP_E_UNKNOWNNAME.
STDMETHODIMP CControlSite::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    return kit::com::guarded([&]() -> HRESULT {
        if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
        if (!names || !ids) return E_POINTER;
        HRESULT hr = S_OK;
        for (UINT i = 0; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
            if (i == 0) {
                for (const auto& a : kAmbientNames)
                    if (lstrcmpiW(a.name, names[0]) == 0) ids[0] = a.id;
            }
            if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    });
}

STDMETHODIMP CControlSite::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                                  UINT*) {
    return kit::com::guarded([&]() -> HRESULT {
        if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
        // The ambients are read-only to controls. Flags may combine a get with a method call, so
        // the bit is tested rather than the whole value.
        if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
        if (!container_) return E_UNEXPECTED;
        const AmbientProperties& a = container_->ambient();
        Variant value;
        switch (id) {
            case DISPID_AMBIENT_USERMODE: value = Variant(a.user_mode); break;
            // System colours have the top bit set, so the long is negative, but its bits are
            // unchanged.
            case DISPID_AMBIENT_BACKCOLOR: value = Variant(static_cast<long>(a.back_colour)); break;
            case DISPID_AMBIENT_FORECOLOR: value = Variant(static_cast<long>(a.fore_colour)); break;
            case DISPID_AMBIENT_FONT:
                // Reported as a missing property rather than a null font, so the control falls
                // back to its own.
                if (!a.font) return DISP_E_MEMBERNOTFOUND;
                value = Variant(static_cast<IDispatch*>(a.font.get()));
                break;
            case DISPID_AMBIENT_LOCALEID: value = Variant(static_cast<long>(a.locale)); break;
            case DISPID_AMBIENT_DISPLAYNAME: value = Variant(name_); break;
            case DISPID_AMBIENT_MESSAGEREFLECT:
            case DISPID_AMBIENT_SHOWGRABHANDLES:
            case DISPID_AMBIENT_SHOWHATCHING: value = Variant(false); break;
            case DISPID_AMBIENT_SUPPORTSMNEMONICS: value = Variant(a.support_mnemonics); break;
            case DISPID_AMBIENT_UIDEAD: value = Variant(a.ui_dead); break;
            case DISPID_AMBIENT_AUTOCLIP: value = Variant(true); break;
            case DISPID_AMBIENT_APPEARANCE: value = Variant(a.appearance); break;
            default: return DISP_E_MEMBERNOTFOUND;
        }
        // A caller that passes no result only learns whether the property exists.
        if (!result) return S_OK;
        return value.detach_to(result);
    });
}

}  // namespace kit::controls
