/*
 * Hosts ActiveX controls inside one window and does for them what a form or dialog would. Each
 * control gets a reference-counted site, owned by sites_, and the container notes through raw
 * pointers which site is UI-active, current for Tab, holding the mouse, or holding the focus
 * without a window of its own. Window messages enter through on_message, which forwards mouse,
 * cursor, key and focus messages to windowless controls. The message loop calls translate_message
 * first, so that the active control, then Tab handling, then key_handler_ can take a key before it
 * is dispatched. Sites report back through the site_ methods, which keep the raw pointers current.
 */
#include "kit/controls/control_container.h"

#include <algorithm>
#include <cmath>

#include "kit/com/object.h"
#include "kit/controls/ole_units.h"

namespace kit::controls {

using kit::com::ComPtr;

namespace {

const wchar_t kContainerProperty[] = L"TolvoKitControlContainer";

bool is_key_message(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

// Mouse messages whose position is in client coordinates.
bool is_client_mouse(UINT message) {
    // The two wheel messages lie inside the mouse range but carry screen coordinates, so
    // hit-testing their position as client coordinates would pick the wrong control.
    return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEWHEEL &&
           message != WM_MOUSEHWHEEL;
}

}  // namespace

// The in-place frame the container's controls see: it records the active object, for
// keyboard routing, and has no menus, tool space or status line.
class CInPlaceFrame : public kit::com::ObjectRoot<CInPlaceFrame>, public IOleInPlaceFrame {
public:
    using Interfaces = kit::com::InterfaceList<IOleInPlaceFrame, IOleInPlaceUIWindow, IOleWindow>;

    explicit CInPlaceFrame(ControlContainer* container) : container_(container) {}
    // Controls may hold references to the frame beyond the container's life. Once detached,
    // GetWindow fails and SetActiveObject does nothing, instead of reaching a destroyed container.
    void detach() noexcept { container_ = nullptr; }

    STDMETHODIMP GetWindow(HWND* window) override {
        if (!window) return E_POINTER;
        *window = container_ ? GetAncestor(container_->window(), GA_ROOT) : nullptr;
        return *window ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) override {
        if (container_) container_->set_active_object(object);
        return S_OK;
    }
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    // S_FALSE tells the control that the frame did not use the key, so the control goes on
    // handling it.
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

private:
    ControlContainer* container_;
};

ControlContainer::ControlContainer(HWND window) : window_(window) {
    ambient_.locale = GetUserDefaultLCID();
    kit::com::ComObject<CInPlaceFrame>* frame = nullptr;
    // frame_ref_ owns the frame, while frame_ is a plain pointer to the same object, kept because
    // detach is not part of the COM interface.
    if (SUCCEEDED(kit::com::ComObject<CInPlaceFrame>::create_instance(&frame, this))) {
        frame_ref_ = ComPtr<IOleInPlaceFrame>::adopt(frame);
        frame_ = frame;
    }
    // The window property is how of() gets from a bare HWND back to its container.
    SetPropW(window_, kContainerProperty, this);
}

ControlContainer::~ControlContainer() {
    // Closing comes before detach, so that controls shutting down can still reach the container
    // through the frame.
    close_all();
    if (frame_) frame_->detach();
    // The window may already be gone, or another container may have put its own pointer in the
    // property, which must then stay.
    if (IsWindow(window_) && GetPropW(window_, kContainerProperty) == this) RemovePropW(window_, kContainerProperty);
}

ControlContainer* ControlContainer::of(HWND window) {
    return window ? static_cast<ControlContainer*>(GetPropW(window, kContainerProperty)) : nullptr;
}

IOleInPlaceFrame* ControlContainer::frame() const noexcept { return frame_ref_.get(); }

void ControlContainer::set_ambient(const AmbientProperties& ambient, DISPID changed) {
    // Stored before the sites are told, so a control that reads the property again during the
    // notification gets the new value.
    ambient_ = ambient;
    for (CControlSite* site : sites()) site->ambient_changed(changed);
}

HRESULT ControlContainer::add(const std::wstring& prog_id, const std::wstring& name, const RECT& rect,
                              CControlSite** site, bool visible, const FormData* data) {
    if (site) *site = nullptr;
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(prog_id.c_str(), &clsid);
    if (FAILED(hr)) return hr;
    ComPtr<IUnknown> control;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, control.put_void());
    if (FAILED(hr)) return hr;
    return add_object(control.get(), name, rect, site, visible, data, prog_id);
}

HRESULT ControlContainer::add_object(IUnknown* control, const std::wstring& name, const RECT& rect,
                                     CControlSite** site, bool visible, const FormData* data,
                                     const std::wstring& prog_id) {
    if (site) *site = nullptr;
    if (!control) return E_POINTER;
    // Names are unique without regard to case: with "Text1" present, adding "TEXT1" fails here.
    if (this->site(name)) return E_INVALIDARG;
    kit::com::ComObject<CControlSite>* made = nullptr;
    HRESULT hr = kit::com::ComObject<CControlSite>::create_instance(&made, *this, name, prog_id);
    if (FAILED(hr)) return hr;
    auto held = ComPtr<kit::com::ComObject<CControlSite>>::adopt(made);
    // The site is listed before attach, so calls the control makes while being attached can
    // already find it. A failed attach takes it out again, and held keeps it alive until return.
    sites_.push_back(held);
    hr = held->attach(control, rect, visible, data);
    if (FAILED(hr)) {
        forget(held.get());
        return hr;
    }
    // The caller gets a borrowed pointer with no added reference; it is good while the site stays
    // in the container.
    if (site) *site = held.get();
    return S_OK;
}

HRESULT ControlContainer::remove(const std::wstring& name) {
    CControlSite* found = site(name);
    if (!found) return E_INVALIDARG;
    // forget drops the list's reference, so this one keeps the site alive until the function ends.
    ComPtr<IOleClientSite> keep(found);
    found->close();
    forget(found);
    return S_OK;
}

void ControlContainer::close_all() {
    // Closing a control can reach back into the container; work on a copy.
    auto closing = std::move(sites_);
    // A moved-from vector has unspecified contents; clearing makes it surely empty for calls that
    // arrive during the closes.
    sites_.clear();
    for (auto& s : closing) s->close();
    // Reset after the closes, to drop whatever a closing control set on its way out. The local
    // list still holds the sites here, so none of these pointers outlives its site.
    active_object_ = nullptr;
    ui_active_ = focus_ = capture_ = windowless_focus_ = nullptr;
}

void ControlContainer::forget(CControlSite* site) {
    sites_.erase(std::remove_if(sites_.begin(), sites_.end(), [site](const auto& s) { return s.get() == site; }),
                 sites_.end());
}

CControlSite* ControlContainer::site(const std::wstring& name) const {
    for (const auto& s : sites_)
        if (lstrcmpiW(s->name().c_str(), name.c_str()) == 0) return s.get();
    return nullptr;
}

std::vector<CControlSite*> ControlContainer::sites() const {
    std::vector<CControlSite*> out;
    out.reserve(sites_.size());
    for (const auto& s : sites_) out.push_back(s.get());
    return out;
}

double ControlContainer::pixels_to_units(long pixels, bool horizontal) const {
    if (units_ == Units::Pixels) return pixels;
    const int dpi = horizontal ? screen_dpi_x() : screen_dpi_y();
    // Units other than pixels are twips, 1440 to the inch: at 96 dpi, 10 pixels give 10 * 1440 /
    // 96 = 150.
    return static_cast<double>(pixels) * kTwipsPerInch / dpi;
}

long ControlContainer::units_to_pixels(double units, bool horizontal) const {
    if (units_ == Units::Pixels) return std::lround(units);
    const int dpi = horizontal ? screen_dpi_x() : screen_dpi_y();
    // Rounds to the nearest pixel, so a round trip can shift a value: at 96 dpi, 100 twips are
    // 6.67 and become 7 pixels, which convert back to 105.
    return std::lround(units * dpi / kTwipsPerInch);
}

void ControlContainer::site_ui_activated(CControlSite* site) {
    if (ui_active_ && ui_active_ != site) {
        CControlSite* previous = ui_active_;
        // Cleared before UIDeactivate, because the old control may call back into
        // site_ui_deactivated while it runs.
        ui_active_ = nullptr;
        if (auto in_place = ComPtr<IUnknown>(previous->object()).try_query<IOleInPlaceObject>())
            in_place->UIDeactivate();
    }
    ui_active_ = site;
    // The UI-active control is the current one for Tab, also while another program's
    // window is active and the thread holds no keyboard focus.
    focus_ = site;
}

void ControlContainer::site_ui_deactivated(CControlSite* site) {
    // The test matters when the old control reports late: it must not clear a newer UI-active
    // site.
    if (ui_active_ == site) ui_active_ = nullptr;
}

void ControlContainer::site_focus(CControlSite* site, bool focus) {
    // Losing the focus to another window keeps the control current, as a dialog
    // remembers its focus control while it is inactive.
    if (focus) focus_ = site;
}

// Removes the site from every role it holds, since these pointers own nothing. Capture goes
// through set_capture so that the mouse is really released.
void ControlContainer::site_deactivated(CControlSite* site) {
    if (ui_active_ == site) ui_active_ = nullptr;
    if (focus_ == site) focus_ = nullptr;
    if (capture_ == site) set_capture(site, false);
    if (windowless_focus_ == site) windowless_focus_ = nullptr;
}

void ControlContainer::set_capture(CControlSite* site, bool capture) {
    if (capture) {
        capture_ = site;
        // A windowless control has no HWND to capture with, so the container's window captures and
        // on_message passes the mouse on to capture_.
        SetCapture(window_);
    } else if (capture_ == site) {
        // ReleaseCapture sends WM_CAPTURECHANGED back into on_message before it returns, so
        // capture_ is settled first. The GetCapture test leaves another window's capture alone.
        capture_ = nullptr;
        if (GetCapture() == window_) ReleaseCapture();
    }
}

void ControlContainer::set_windowless_focus(CControlSite* site, bool focus) {
    LRESULT ignored = 0;
    if (!focus) {
        if (windowless_focus_ != site) return;
        // Cleared before the control hears of it, so a nested call from its handler sees the focus
        // as already gone.
        windowless_focus_ = nullptr;
        send(site, WM_KILLFOCUS, 0, 0, ignored);
        return;
    }
    if (windowless_focus_ == site && GetFocus() == window_) return;
    if (windowless_focus_ && windowless_focus_ != site) {
        CControlSite* previous = windowless_focus_;
        windowless_focus_ = nullptr;
        send(previous, WM_KILLFOCUS, 0, 0, ignored);
    }
    // Must be set before SetFocus, which sends WM_SETFOCUS synchronously; on_message forwards that
    // to whatever is stored here. If the window already has the focus, no such message comes and
    // the control is told directly.
    windowless_focus_ = site;
    if (GetFocus() != window_) SetFocus(window_);  // WM_SETFOCUS reaches the control through on_message
    else send(site, WM_SETFOCUS, 0, 0, ignored);
}

CControlSite* ControlContainer::hit(POINT point) const {
    // Searches from the last site added, which is drawn last and so lies on top. PtInRect leaves
    // out the right and bottom edges: a rectangle from 0 to 100 does not contain x = 100.
    for (auto it = sites_.rbegin(); it != sites_.rend(); ++it) {
        CControlSite* s = it->get();
        if (s->windowless() && s->visible() && PtInRect(&s->rect(), point)) return s;
    }
    return nullptr;
}

bool ControlContainer::send(CControlSite* site, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    if (!site) return false;
    // The control's handler may remove its own site, so a reference is held across the call.
    ComPtr<IOleClientSite> keep(site);
    return site->window_message(message, wparam, lparam, result);
}

bool ControlContainer::on_message(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    result = 0;
    if (message == WM_SETFOCUS) {
        if (windowless_focus_) send(windowless_focus_, WM_SETFOCUS, wparam, lparam, result);
        result = 0;
        return false;
    }
    if (message == WM_KILLFOCUS) {
        // The pointer is emptied before the control is told. When the window gets the focus back,
        // no windowless control receives it until one asks again.
        if (CControlSite* focused = std::exchange(windowless_focus_, nullptr))
            send(focused, WM_KILLFOCUS, wparam, lparam, result);
        result = 0;
        return false;
    }
    if (message == WM_CAPTURECHANGED) {
        capture_ = nullptr;
        return false;
    }
    if (is_client_mouse(message)) {
        // The casts keep the sign, needed when a captured drag leaves the window: a low word of
        // 0xFFFB is -5, not 65531.
        const POINT point{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        CControlSite* target = capture_ ? capture_ : hit(point);
        return send(target, message, wparam, lparam, result);
    }
    if (message == WM_SETCURSOR && LOWORD(lparam) == HTCLIENT) {
        // WM_SETCURSOR carries no position, so the cursor's is read and converted for the hit
        // test.
        POINT point{};
        GetCursorPos(&point);
        ScreenToClient(window_, &point);
        return send(capture_ ? capture_ : hit(point), message, wparam, lparam, result);
    }
    if (is_key_message(message) && windowless_focus_) return send(windowless_focus_, message, wparam, lparam, result);
    // Controls are closed while the window still exists. The destructor's later close_all then
    // finds an empty list.
    if (message == WM_DESTROY) close_all();
    return false;
}

void ControlContainer::draw_windowless(HDC dc) {
    // Drawn in the order added, so later sites cover earlier ones, matching the reverse search in
    // hit.
    for (CControlSite* s : sites()) s->draw(dc);
}

bool ControlContainer::translate_message(MSG& message) {
    if (!is_key_message(message.message)) return false;
    // Climbs from the window that got the key to the nearest container. Its answer is final;
    // containers further out are not asked.
    for (HWND w = message.hwnd; w; w = GetParent(w))
        if (ControlContainer* container = of(w)) return container->translate(message);
    return false;
}

bool ControlContainer::translate(MSG& message) {
    if (!is_key_message(message.message)) return false;
    if (active_object_) {
        // Holds its own reference, because handling the key can make the control replace or clear
        // active_object_.
        ComPtr<IOleInPlaceActiveObject> active = active_object_;
        if (active->TranslateAccelerator(&message) == S_OK) return true;
    }
    return dialog_key(message);
}

bool ControlContainer::dialog_key(const MSG& message) {
    // GetKeyState is negative while a key is down, so Tab with Ctrl or Alt skips this and goes to
    // key_handler_, as does a Tab that could not move the focus.
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0 &&
        GetKeyState(VK_MENU) >= 0) {
        if (focus_next(GetKeyState(VK_SHIFT) < 0)) return true;
    }
    return key_handler_ && key_handler_(message);
}

bool ControlContainer::focus_next(bool backwards) {
    std::vector<CControlSite*> order;
    for (CControlSite* s : sites())
        if (s->visible() && s->tab_stop() && s->in_place_active()) order.push_back(s);
    if (order.empty()) return false;
    // The current site may be null or not in the tab order, for example hidden; then Tab starts at
    // the first entry and Shift+Tab at the last.
    CControlSite* current = focus_ ? focus_ : ui_active_;
    auto at = std::find(order.begin(), order.end(), current);
    size_t next = 0;
    if (at != order.end()) {
        const size_t i = static_cast<size_t>(at - order.begin());
        // Wraps at both ends. With three entries, backwards from 0 gives (0 + 3 - 1) % 3 = 2, and
        // forwards from 2 gives 0. Adding the size first keeps the unsigned index from going below
        // zero.
        next = backwards ? (i + order.size() - 1) % order.size() : (i + 1) % order.size();
    } else if (backwards) {
        next = order.size() - 1;
    }
    return SUCCEEDED(order[next]->focus());
}

}  // namespace kit::controls
