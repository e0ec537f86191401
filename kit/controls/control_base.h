// Control base: what an ActiveX control needs so that any container can create, site,
// show, draw, persist and talk to it. A control class derives from it beside its own
// dispatch interface and names the interfaces through ControlInterfaces:
//
//   class CThing : public kit::com::ObjectRoot<CThing>,
//                  public kit::com::Dispatch<IThing>,
//                  public kit::controls::ControlBase<CThing> {
//   public:
//       using Interfaces = kit::controls::ControlInterfaces<IThing>;
//       static const CLSID& class_id() { return CLSID_Thing; }
//       static const IID& source_iid() { return DIID__IThingEvents; }  // IID_NULL: no events
//       static constexpr DWORD kMiscStatus = OLEMISC_ACTIVATEWHENVISIBLE | ...;
//       void draw(HDC dc, const RECT& bounds);
//   };
//
// What it answers: IOleObject (sites, verbs, extent, advise), IOleInPlaceObjectWindowless
// and IOleInPlaceActiveObject (in-place and UI activation, windowed or windowless, moving,
// keyboard routing), IViewObject2 (drawing into any device context), IOleControl (ambient
// changes, frozen events), IPersistStreamInit and IPersistPropertyBag (through one
// property list), IProvideClassInfo2 and IConnectionPointContainer (the control's events
// and IPropertyNotifySink).
//
// Hooks a control may define (each has a default here; the base calls the control's own):
//   void draw(HDC, const RECT& bounds)               the picture, for painting and IViewObject
//   bool handle_message(UINT, WPARAM, LPARAM, LRESULT&)
//                                                    its window's messages, or as a windowless
//                                                    control its container's; mouse positions
//                                                    are relative to the control in both modes
//   bool translate_accelerator(const MSG&)           keys it takes before the container's
//                                                    dialog keys (default: what WM_GETDLGCODE says)
//   void exchange_properties(PropertyExchange&)      its persistent properties
//   HRESULT load_stream(IStream*), save_stream(IStream*)  a stream format of its own instead
//   void on_properties_loaded()                      after InitNew or a load succeeded
//   void on_in_place_activated(), on_in_place_deactivating(), on_position_changed(),
//   void on_site_changed(), on_ambient_changed(DISPID)
//   DWORD window_style()                             the style of its window (WS_CHILD is added)
//   DWORD window_ex_style()                          its extended style (a border: WS_EX_CLIENTEDGE)
//   std::vector<CLSID> property_pages()               its property pages (ISpecifyPropertyPages and
//                                                    the "Properties" verb); none by default
//
// Messages its window gets from child windows (WM_NOTIFY, WM_COMMAND, WM_DRAWITEM,
// WM_MEASUREITEM, WM_CTLCOLOR*) that handle_message leaves are reflected to the child that
// sent them as reflected(message) (OCM_ numbering), so a widget can draw and colour itself.
//
// Every message of its window runs inside a CallDepth scope (call_depth.h), and the window
// is destroyed only after the thread's outermost scope: a host that deactivates or releases
// the control from inside an event does so safely. A control holds itself across such calls
// with hold_for_call().
//
// Threads: the apartment that created the control; every call, its window and its events
// on that thread.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
#include <olectl.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/com/com_ptr.h"
#include "kit/com/connection_points.h"
#include "kit/com/dispatch.h"
#include "kit/com/guard.h"
#include "kit/com/object.h"
#include "kit/com/variant.h"
#include "kit/controls/ambient.h"
#include "kit/controls/call_depth.h"
#include "kit/controls/control_window.h"
#include "kit/controls/ole_units.h"
#include "kit/controls/property_frame.h"
#include "kit/controls/property_exchange.h"

namespace kit::controls {

// A message a control's window reflects to the child window that sent it.
constexpr UINT kReflectedBase = WM_USER + 0x1C00;
constexpr UINT reflected(UINT message) noexcept { return kReflectedBase + message; }

// The interface list of a control: its own interfaces first (the first one answers
// IUnknown and, when it is a dispatch interface, IDispatch), then the control interfaces.
// A control that keeps its properties in a container's form data adds IPersistPropertyBag.
template <class... Own>
using ControlInterfaces =
    kit::com::InterfaceList<Own..., IOleObject, IOleInPlaceObjectWindowless, IOleInPlaceObject,
                            IOleInPlaceActiveObject, IViewObject2, IViewObject, IOleControl, IPersistStreamInit,
                            IProvideClassInfo2, IProvideClassInfo, IConnectionPointContainer,
                            ISpecifyPropertyPages>;

template <class Derived>
class ControlBase : public IOleObject,
                    public IOleInPlaceObjectWindowless,
                    public IOleInPlaceActiveObject,
                    public IViewObject2,
                    public IOleControl,
                    public IPersistStreamInit,
                    public IPersistPropertyBag,
                    public IProvideClassInfo2,
                    public ISpecifyPropertyPages,
                    public kit::com::ConnectionPointContainer,
                    private ControlWindowHandler {
public:
    // Identities the interface list cannot name without ambiguity.
    HRESULT query_extra(REFIID riid, void** ppv) {
        if (IsEqualIID(riid, IID_IOleWindow))
            return kit::com::hand_out(static_cast<IOleWindow*>(static_cast<IOleInPlaceObject*>(this)), ppv);
        if (IsEqualIID(riid, IID_IPersist))
            return kit::com::hand_out(static_cast<IPersist*>(static_cast<IPersistStreamInit*>(this)), ppv);
        return E_NOINTERFACE;
    }

    // ---- IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override {
        return kit::com::guarded([&]() -> HRESULT {
            if (!site) InPlaceDeactivate();
            client_site_ = kit::com::ComPtr<IOleClientSite>(site);
            control_site_ = client_site_.template try_query<IOleControlSite>();
            ambient_ = client_site_.template try_query<IDispatch>();
            derived().on_site_changed();
            return S_OK;
        });
    }
    STDMETHODIMP GetClientSite(IOleClientSite** site) override { return client_site_.copy_to(site); }
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP Close(DWORD) override {
        return kit::com::guarded([&]() -> HRESULT {
            InPlaceDeactivate();
            if (advise_holder_) advise_holder_->SendOnClose();
            return S_OK;
        });
    }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
        if (moniker) *moniker = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject** data) override {
        if (data) *data = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND, LPCRECT position) override {
        return kit::com::guarded([&]() -> HRESULT {
            if (site && !client_site_) SetClientSite(site);
            switch (verb) {
                case OLEIVERB_PRIMARY:
                case OLEIVERB_SHOW:
                case OLEIVERB_INPLACEACTIVATE:
                    return activate(false, position);
                case OLEIVERB_UIACTIVATE:
                    return activate(true, position);
                case OLEIVERB_HIDE:
                    UIDeactivate();
                    if (window_) ShowWindow(window_, SW_HIDE);
                    return S_OK;
                case OLEIVERB_PROPERTIES:
                    return show_property_pages();
            }
            return verb < 0 ? E_NOTIMPL : OLEOBJ_S_INVALIDVERB;
        });
    }
    STDMETHODIMP EnumVerbs(IEnumOLEVERB** verbs) override { return OleRegEnumVerbs(Derived::class_id(), verbs); }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* clsid) override {
        if (!clsid) return E_POINTER;
        *clsid = Derived::class_id();
        return S_OK;
    }
    STDMETHODIMP GetUserType(DWORD form, LPOLESTR* type) override {
        return OleRegGetUserType(Derived::class_id(), form, type);
    }
    STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override {
        if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
        if (!size) return E_POINTER;
        extent_ = *size;
        return S_OK;
    }
    STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override {
        if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
        if (!size) return E_POINTER;
        *size = extent_;
        return S_OK;
    }
    STDMETHODIMP Advise(IAdviseSink* sink, DWORD* cookie) override {
        return kit::com::guarded([&]() -> HRESULT {
            if (!cookie) return E_POINTER;
            if (!advise_holder_) {
                HRESULT hr = CreateOleAdviseHolder(advise_holder_.put());
                if (FAILED(hr)) return hr;
            }
            return advise_holder_->Advise(sink, cookie);
        });
    }
    STDMETHODIMP Unadvise(DWORD cookie) override {
        return advise_holder_ ? advise_holder_->Unadvise(cookie) : OLE_E_NOCONNECTION;
    }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA** advise) override {
        if (!advise) return E_POINTER;
        *advise = nullptr;
        return advise_holder_ ? advise_holder_->EnumAdvise(advise) : S_OK;
    }
    STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* status) override {
        if (!status) return E_POINTER;
        *status = aspect == DVASPECT_CONTENT ? Derived::kMiscStatus : 0;
        return S_OK;
    }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // ---- IOleWindow (of the in-place object and of the active object)
    STDMETHODIMP GetWindow(HWND* window) override {
        if (!window) return E_POINTER;
        *window = window_;
        return window_ ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // ---- IOleInPlaceObject
    STDMETHODIMP InPlaceDeactivate() override {
        return kit::com::guarded([&]() -> HRESULT {
            if (!in_place_active_) return S_OK;
            UIDeactivate();
            derived().on_in_place_deactivating();
            in_place_active_ = false;
            if (window_) destroy_after_calls(std::exchange(window_, nullptr));
            const bool was_windowless = std::exchange(windowless_, false);
            auto site = std::move(in_place_site_);
            windowless_site_ = nullptr;
            frame_ = nullptr;
            ui_window_ = nullptr;
            if (auto ex = site.template try_query<IOleInPlaceSiteEx>()) ex->OnInPlaceDeactivateEx(!was_windowless);
            else if (site) site->OnInPlaceDeactivate();
            return S_OK;
        });
    }
    STDMETHODIMP UIDeactivate() override {
        return kit::com::guarded([&]() -> HRESULT {
            if (!ui_active_) return S_OK;
            ui_active_ = false;
            if (ui_window_) ui_window_->SetActiveObject(nullptr, nullptr);
            if (frame_) frame_->SetActiveObject(nullptr, nullptr);
            if (in_place_site_) in_place_site_->OnUIDeactivate(FALSE);
            return S_OK;
        });
    }
    STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT) override {
        return kit::com::guarded([&]() -> HRESULT {
            if (!position) return E_POINTER;
            const bool resized = position->right - position->left != position_.right - position_.left ||
                                 position->bottom - position->top != position_.bottom - position_.top;
            position_ = *position;
            if (resized)
                extent_ = pixels_to_himetric(SIZE{position_.right - position_.left, position_.bottom - position_.top});
            if (window_)
                MoveWindow(window_, position_.left, position_.top, position_.right - position_.left,
                           position_.bottom - position_.top, TRUE);
            derived().on_position_changed();
            return S_OK;
        });
    }
    STDMETHODIMP ReactivateAndUndo() override { return INPLACE_E_NOTUNDOABLE; }

    // ---- IOleInPlaceObjectWindowless
    STDMETHODIMP OnWindowMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override {
        return kit::com::guarded([&]() -> HRESULT {
            if (!result) return E_POINTER;
            *result = 0;
            if (!windowless_) return E_UNEXPECTED;
            note_focus_message(message);
            if (is_button_down(message) && !ui_active_) activate(true, nullptr);
            LPARAM local = lparam;
            if (is_client_mouse(message))
                local = MAKELPARAM(static_cast<short>(LOWORD(lparam)) - position_.left,
                                   static_cast<short>(HIWORD(lparam)) - position_.top);
            return derived().handle_message(message, wparam, local, *result) ? S_OK : S_FALSE;
        });
    }
    STDMETHODIMP GetDropTarget(IDropTarget** target) override {
        if (target) *target = nullptr;
        return E_NOTIMPL;
    }

    // ---- IOleInPlaceActiveObject
    STDMETHODIMP TranslateAccelerator(LPMSG message) override {
        return kit::com::guarded([&]() -> HRESULT {
            if (!message) return E_POINTER;
            if (derived().translate_accelerator(*message)) return S_OK;
            if (control_site_ && is_key_message(message->message) &&
                control_site_->TranslateAccelerator(message, key_modifiers()) == S_OK)
                return S_OK;
            return S_FALSE;
        });
    }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

    // ---- IViewObject, IViewObject2
    STDMETHODIMP Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                      BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override {
        return kit::com::guarded([&]() -> HRESULT {
            if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
            if (!dc) return E_INVALIDARG;
            RECT rect = position_;
            if (bounds) rect = RECT{bounds->left, bounds->top, bounds->right, bounds->bottom};
            else if (!windowless_) return E_INVALIDARG;
            const int saved = SaveDC(dc);
            derived().draw(dc, rect);
            RestoreDC(dc, saved);
            return S_OK;
        });
    }
    STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** palette) override {
        if (palette) *palette = nullptr;
        return S_FALSE;
    }
    STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override {
        view_sink_ = kit::com::ComPtr<IAdviseSink>(sink);
        view_aspects_ = aspects;
        view_flags_ = flags;
        return S_OK;
    }
    STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override {
        if (aspects) *aspects = view_aspects_;
        if (flags) *flags = view_flags_;
        if (sink) return view_sink_.copy_to(sink);
        return S_OK;
    }
    STDMETHODIMP GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) override {
        return GetExtent(aspect, size);
    }

    // ---- IOleControl
    STDMETHODIMP GetControlInfo(CONTROLINFO* info) override {
        if (!info) return E_POINTER;
        info->hAccel = nullptr;
        info->cAccel = 0;
        info->dwFlags = 0;
        return S_OK;
    }
    STDMETHODIMP OnMnemonic(MSG*) override { return S_OK; }
    STDMETHODIMP OnAmbientPropertyChange(DISPID id) override {
        return kit::com::guarded([&]() -> HRESULT {
            derived().on_ambient_changed(id);
            return S_OK;
        });
    }
    STDMETHODIMP FreezeEvents(BOOL freeze) override {
        if (freeze) ++frozen_;
        else if (frozen_ > 0) --frozen_;
        return S_OK;
    }

    // ---- IPersist, IPersistStreamInit, IPersistPropertyBag
    STDMETHODIMP GetClassID(CLSID* clsid) override { return GetUserClassID(clsid); }
    STDMETHODIMP IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    STDMETHODIMP Load(IStream* stream) override {
        return kit::com::guarded([&]() -> HRESULT {
            if (!stream) return E_POINTER;
            return loaded(derived().load_stream(stream));
        });
    }
    STDMETHODIMP Save(IStream* stream, BOOL clear_dirty) override {
        return kit::com::guarded([&]() -> HRESULT {
            if (!stream) return E_POINTER;
            HRESULT hr = derived().save_stream(stream);
            if (SUCCEEDED(hr) && clear_dirty) dirty_ = false;
            return hr;
        });
    }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP InitNew() override {
        return kit::com::guarded([&]() -> HRESULT {
            DefaultsExchange defaults;
            derived().exchange_properties(defaults);
            return loaded(defaults.status());
        });
    }
    STDMETHODIMP Load(IPropertyBag* bag, IErrorLog* log) override {
        return kit::com::guarded([&]() -> HRESULT {
            if (!bag) return E_POINTER;
            BagExchange exchange(bag, log, PropertyExchange::Mode::Load);
            derived().exchange_properties(exchange);
            return loaded(exchange.status());
        });
    }
    STDMETHODIMP Save(IPropertyBag* bag, BOOL clear_dirty, BOOL) override {
        return kit::com::guarded([&]() -> HRESULT {
            if (!bag) return E_POINTER;
            BagExchange exchange(bag, nullptr, PropertyExchange::Mode::Save);
            derived().exchange_properties(exchange);
            if (SUCCEEDED(exchange.status()) && clear_dirty) dirty_ = false;
            return exchange.status();
        });
    }

    // ---- IProvideClassInfo, IProvideClassInfo2
    STDMETHODIMP GetClassInfo(ITypeInfo** info) override {
        return kit::com::guarded([&]() -> HRESULT {
            if (!info) return E_POINTER;
            *info = nullptr;
            kit::com::ComPtr<ITypeInfo> coclass = kit::com::module_type_info(Derived::class_id());
            if (!coclass) return TYPE_E_ELEMENTNOTFOUND;
            *info = coclass.detach();
            return S_OK;
        });
    }
    STDMETHODIMP GetGUID(DWORD kind, GUID* guid) override {
        if (!guid) return E_POINTER;
        *guid = GUID_NULL;
        if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
        if (IsEqualIID(Derived::source_iid(), IID_NULL)) return E_FAIL;
        *guid = Derived::source_iid();
        return S_OK;
    }

    // ---- ISpecifyPropertyPages
    STDMETHODIMP GetPages(CAUUID* pages) override {
        if (!pages) return E_POINTER;
        pages->cElems = 0;
        pages->pElems = nullptr;
        return kit::com::guarded([&]() -> HRESULT {
            const std::vector<CLSID> ids = derived().property_pages();
            if (ids.empty()) return S_OK;
            auto* elems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID) * ids.size()));
            if (!elems) return E_OUTOFMEMORY;
            for (size_t i = 0; i < ids.size(); ++i) elems[i] = ids[i];
            pages->cElems = static_cast<ULONG>(ids.size());
            pages->pElems = elems;
            return S_OK;
        });
    }

    // ---- Default hooks (the control defines its own to change them)
    bool handle_message(UINT, WPARAM, LPARAM, LRESULT&) { return false; }
    bool translate_accelerator(const MSG& message) { return take_wanted_key(message); }
    void exchange_properties(PropertyExchange&) {}
    HRESULT load_stream(IStream* stream) {
        return load_properties_from_stream(stream, [this](PropertyExchange& px) { derived().exchange_properties(px); });
    }
    HRESULT save_stream(IStream* stream) {
        StreamExchange exchange(stream, PropertyExchange::Mode::Save);
        derived().exchange_properties(exchange);
        return exchange.status();
    }
    void on_properties_loaded() {}
    void on_in_place_activated() {}
    void on_in_place_deactivating() {}
    void on_position_changed() {}
    void on_site_changed() {}
    void on_ambient_changed(DISPID) { invalidate(); }
    DWORD window_style() const { return WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP; }
    std::vector<CLSID> property_pages() { return {}; }
    DWORD window_ex_style() const { return 0; }

protected:
    ControlBase() {
        if (!IsEqualIID(Derived::source_iid(), IID_NULL)) events_ = add_connection_point(Derived::source_iid());
        property_sinks_ = add_connection_point(IID_IPropertyNotifySink);
    }
    ~ControlBase() {
        // The control's part is gone already: its window must not reach it any more.
        for (HWND window : {window_, pending_window_}) {
            if (!window || !IsWindow(window)) continue;
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            if (window == window_) destroy_after_calls(window);
        }
    }

    // Keeps the control alive until the thread's outermost call ends: a host may release it
    // from inside an event the call fires. Once per outermost call.
    void hold_for_call() {
        if (held_ || !CallDepth::inside()) return;
        held_ = true;
        IUnknown* self = static_cast<IOleObject*>(this);
        self->AddRef();
        after_outermost_call(
            [this, self] {
                held_ = false;
                self->Release();
            },
            true);
    }

    // ---- What a control uses
    // Allows windowless activation where the site offers it (call from the constructor).
    void allow_windowless(bool allow) noexcept { windowless_allowed_ = allow; }
    // The size the control has before a container gives it one, in pixels.
    void set_initial_size(long width, long height) { extent_ = pixels_to_himetric(SIZE{width, height}); }

    bool in_place_active() const noexcept { return in_place_active_; }
    bool ui_active() const noexcept { return ui_active_; }
    bool windowless() const noexcept { return windowless_; }
    // The control's window; null while it is not active or is windowless.
    HWND window() const noexcept { return window_; }
    // The window a popup or a message box of the control belongs to.
    HWND owner_window() const {
        if (window_) return window_;
        HWND container = nullptr;
        if (in_place_site_) in_place_site_->GetWindow(&container);
        return container;
    }
    // The control's place in its container's window (client coordinates of that window).
    const RECT& position() const noexcept { return position_; }
    // The control's own area: its client rectangle, from 0, 0.
    RECT bounds() const noexcept { return RECT{0, 0, position_.right - position_.left, position_.bottom - position_.top}; }
    // The control's area on the screen.
    RECT screen_rect() const {
        RECT rect{};
        if (window_) {
            GetWindowRect(window_, &rect);
        } else if (HWND container = owner_window()) {
            rect = position_;
            MapWindowPoints(container, nullptr, reinterpret_cast<POINT*>(&rect), 2);
        }
        return rect;
    }

    // Paints the control again (its window, or its area in the container's window) and
    // tells a view sink that the picture changed.
    void invalidate() {
        if (window_) InvalidateRect(window_, nullptr, TRUE);
        else if (windowless_site_) windowless_site_->InvalidateRect(nullptr, TRUE);
        if (view_sink_) view_sink_->OnViewChange(DVASPECT_CONTENT, -1);
    }
    // A property changed: the state needs saving, the picture redrawing, and property
    // sinks hear of it.
    void property_changed(DISPID id = DISPID_UNKNOWN) {
        dirty_ = true;
        invalidate();
        for (const auto& sink : property_sinks_->sinks())
            if (auto notify = sink.template try_query<IPropertyNotifySink>()) notify->OnChanged(id);
    }
    void set_dirty(bool dirty = true) noexcept { dirty_ = dirty; }

    // Shows the control's property pages in the kit's property frame.
    HRESULT show_property_pages() {
        const std::vector<CLSID> ids = derived().property_pages();
        if (ids.empty()) return E_NOTIMPL;
        return show_property_frame(owner_window(), ambient_display_name(), {static_cast<IOleObject*>(this)}, ids,
                                   GetUserDefaultLCID());
    }

    // Fires an event of the control's event interface to every sink, unless the
    // container froze events. Arguments in declaration order.
    void fire_event(DISPID id, const std::vector<kit::com::Variant>& args = {}) {
        if (frozen_ > 0 || !events_) return;
        events_->fire(id, args);
    }
    // The same with raw arguments, for by-reference values the control owns.
    void fire_event_raw(DISPID id, VARIANT* args, UINT count) {
        if (frozen_ > 0 || !events_) return;
        events_->fire_raw(id, args, count);
    }
    bool events_frozen() const noexcept { return frozen_ > 0; }

    // Mouse capture and keyboard focus, in both modes.
    void set_capture(bool capture) {
        if (window_) {
            if (capture) SetCapture(window_);
            else if (GetCapture() == window_) ReleaseCapture();
        } else if (windowless_site_) {
            windowless_site_->SetCapture(capture);
        }
    }
    bool has_capture() const {
        if (window_) return GetCapture() == window_;
        return windowless_site_ && windowless_site_->GetCapture() == S_OK;
    }
    void set_focus() {
        if (window_) SetFocus(window_);
        else if (windowless_site_) windowless_site_->SetFocus(TRUE);
    }
    bool has_focus() const {
        if (window_) {
            HWND focus = GetFocus();
            return focus && (focus == window_ || IsChild(window_, focus));
        }
        return windowless_site_ && windowless_site_->GetFocus() == S_OK;
    }

    // Ambient properties of the container; the answer a control assumes when it has none.
    IDispatch* ambient_dispatch() const noexcept { return ambient_.get(); }
    bool ambient_user_mode() const { return ambient_flag(ambient_.get(), DISPID_AMBIENT_USERMODE).value_or(true); }
    OLE_COLOR ambient_back_colour(OLE_COLOR fallback = 0x80000000 | COLOR_WINDOW) const {
        return ambient_colour(ambient_.get(), DISPID_AMBIENT_BACKCOLOR).value_or(fallback);
    }
    OLE_COLOR ambient_fore_colour(OLE_COLOR fallback = 0x80000000 | COLOR_WINDOWTEXT) const {
        return ambient_colour(ambient_.get(), DISPID_AMBIENT_FORECOLOR).value_or(fallback);
    }
    std::wstring ambient_display_name() const {
        return ambient_text(ambient_.get(), DISPID_AMBIENT_DISPLAYNAME).value_or(L"");
    }
    kit::com::ComPtr<IFontDisp> ambient_font_object() const { return ambient_font(ambient_.get()); }

    IOleClientSite* client_site() const noexcept { return client_site_.get(); }
    IOleControlSite* control_site() const noexcept { return control_site_.get(); }

    // The default keyboard rule: a key message for the control's window (or its focus,
    // when windowless) that the control asks for through WM_GETDLGCODE is delivered to it
    // at once, before the container can take it as a dialog key.
    bool take_wanted_key(const MSG& message) {
        if (!is_key_message(message.message)) return false;
        if (window_) {
            if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) return false;
            const LRESULT code = SendMessageW(message.hwnd, WM_GETDLGCODE, message.wParam,
                                              reinterpret_cast<LPARAM>(&message));
            if (!wants_key(code, message)) return false;
            TranslateMessage(&message);
            DispatchMessageW(&message);
            return true;
        }
        if (!windowless_ || !has_focus()) return false;
        LRESULT code = 0;
        MSG copy = message;
        if (!derived().handle_message(WM_GETDLGCODE, message.wParam, reinterpret_cast<LPARAM>(&copy), code) ||
            !wants_key(code, message))
            return false;
        LRESULT ignored = 0;
        derived().handle_message(message.message, message.wParam, message.lParam, ignored);
        return true;
    }

private:
    Derived& derived() { return static_cast<Derived&>(*this); }

    static bool is_key_message(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }
    static bool is_button_down(UINT message) {
        return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
               message == WM_LBUTTONDBLCLK;
    }
    // Mouse messages whose position is in the window's client coordinates.
    static bool is_client_mouse(UINT message) {
        return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEWHEEL &&
               message != WM_MOUSEHWHEEL;
    }
    static DWORD key_modifiers() {
        DWORD modifiers = 0;
        if (GetKeyState(VK_SHIFT) < 0) modifiers |= 1;    // KEYMOD_SHIFT
        if (GetKeyState(VK_CONTROL) < 0) modifiers |= 2;  // KEYMOD_CONTROL
        if (GetKeyState(VK_MENU) < 0) modifiers |= 4;     // KEYMOD_ALT
        return modifiers;
    }
    static bool wants_key(LRESULT code, const MSG& message) {
        if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return true;
        const bool key = message.message == WM_KEYDOWN || message.message == WM_KEYUP;
        if (key && message.wParam == VK_TAB) return (code & DLGC_WANTTAB) != 0;
        const bool arrow = message.wParam == VK_LEFT || message.wParam == VK_RIGHT || message.wParam == VK_UP ||
                           message.wParam == VK_DOWN;
        if (key && arrow) return (code & DLGC_WANTARROWS) != 0;
        if (message.message == WM_CHAR) return (code & DLGC_WANTCHARS) != 0;
        return false;
    }

    HRESULT loaded(HRESULT hr) {
        if (SUCCEEDED(hr)) {
            derived().on_properties_loaded();
            dirty_ = false;
            invalidate();
        }
        return hr;
    }

    // The focus moved to or from the control: the site hears of it, and a control that
    // takes the focus becomes the UI-active object.
    void note_focus_message(UINT message) {
        if (message == WM_SETFOCUS) {
            if (control_site_) control_site_->OnFocus(TRUE);
            if (!ui_active_ && in_place_active_) activate(true, nullptr);
        } else if (message == WM_KILLFOCUS) {
            if (control_site_) control_site_->OnFocus(FALSE);
        }
    }

    HRESULT activate(bool ui, LPCRECT asked) {
        if (!in_place_active_) {
            HRESULT hr = activate_in_place(asked);
            if (FAILED(hr)) return hr;
        }
        if (window_ && !IsWindowVisible(window_)) ShowWindow(window_, SW_SHOWNA);
        if (!ui || ui_active_) return S_OK;
        ui_active_ = true;
        if (in_place_site_) in_place_site_->OnUIActivate();
        if (!has_focus()) set_focus();
        if (frame_) frame_->SetActiveObject(this, nullptr);
        if (ui_window_) ui_window_->SetActiveObject(this, nullptr);
        return S_OK;
    }

    HRESULT activate_in_place(LPCRECT asked) {
        auto site = client_site_.template try_query<IOleInPlaceSite>();
        if (!site) return E_NOINTERFACE;
        if (site->CanInPlaceActivate() != S_OK) return E_FAIL;
        kit::com::ComPtr<IOleInPlaceSiteWindowless> windowless_site;
        if (windowless_allowed_) {
            windowless_site = site.template try_query<IOleInPlaceSiteWindowless>();
            if (windowless_site && windowless_site->CanWindowlessActivate() != S_OK) windowless_site = nullptr;
        }
        HRESULT hr;
        if (auto ex = site.template try_query<IOleInPlaceSiteEx>()) {
            BOOL no_redraw = FALSE;
            hr = ex->OnInPlaceActivateEx(&no_redraw, windowless_site ? ACTIVATE_WINDOWLESS : 0);
        } else {
            windowless_site = nullptr;
            hr = site->OnInPlaceActivate();
        }
        if (FAILED(hr)) return hr;
        in_place_active_ = true;
        in_place_site_ = site;
        HWND parent = nullptr;
        RECT position{}, clip{};
        OLEINPLACEFRAMEINFO frame_info{};
        frame_info.cb = sizeof frame_info;
        if (FAILED(hr = site->GetWindow(&parent)) ||
            FAILED(hr = site->GetWindowContext(frame_.put(), ui_window_.put(), &position, &clip, &frame_info))) {
            InPlaceDeactivate();
            return hr;
        }
        if (IsRectEmpty(&position) && asked) position = *asked;
        position_ = position;
        if (windowless_site) {
            windowless_ = true;
            windowless_site_ = windowless_site;
        } else {
            window_ = create_control_window(parent, position_, derived().window_style(), derived().window_ex_style(),
                                            this);
            if (!window_) {
                InPlaceDeactivate();
                return E_FAIL;
            }
        }
        derived().on_in_place_activated();
        invalidate();
        return S_OK;
    }

    // Destroys a window of the control once no call of the thread is running any more.
    void destroy_after_calls(HWND window) {
        if (!CallDepth::inside()) {
            DestroyWindow(window);
            return;
        }
        pending_window_ = window;
        ShowWindow(window, SW_HIDE);
        after_outermost_call([window] {
            if (IsWindow(window)) DestroyWindow(window);
        });
    }

    // The child window a message of a child is about, for reflection; null for others.
    static HWND reflection_target(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        HWND child = nullptr;
        switch (message) {
            case WM_NOTIFY: child = reinterpret_cast<NMHDR*>(lparam)->hwndFrom; break;
            case WM_COMMAND: child = reinterpret_cast<HWND>(lparam); break;
            case WM_DRAWITEM: child = wparam ? reinterpret_cast<DRAWITEMSTRUCT*>(lparam)->hwndItem : nullptr; break;
            case WM_MEASUREITEM:
                child = wparam ? GetDlgItem(window, static_cast<int>(reinterpret_cast<MEASUREITEMSTRUCT*>(lparam)->CtlID))
                               : nullptr;
                break;
            case WM_CTLCOLORMSGBOX:
            case WM_CTLCOLOREDIT:
            case WM_CTLCOLORLISTBOX:
            case WM_CTLCOLORBTN:
            case WM_CTLCOLORDLG:
            case WM_CTLCOLORSCROLLBAR:
            case WM_CTLCOLORSTATIC: child = reinterpret_cast<HWND>(lparam); break;
            default: return nullptr;
        }
        return child && IsChild(window, child) ? child : nullptr;
    }

    // The windowed control's window procedure.
    LRESULT control_window_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
        CallDepth depth;
        hold_for_call();
        if (message == WM_NCDESTROY) {
            if (window_ == window) window_ = nullptr;
            if (pending_window_ == window) pending_window_ = nullptr;
            return DefWindowProcW(window, message, wparam, lparam);
        }
        if (message == WM_MOUSEACTIVATE && !ui_active_ && in_place_active_) {
            activate(true, nullptr);
            return MA_ACTIVATE;
        }
        note_focus_message(message);
        LRESULT result = 0;
        if (derived().handle_message(message, wparam, lparam, result)) return result;
        if (HWND child = reflection_target(window, message, wparam, lparam))
            return SendMessageW(child, reflected(message), wparam, lparam);
        if (message == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            RECT client;
            GetClientRect(window, &client);
            derived().draw(dc, client);
            EndPaint(window, &ps);
            return 0;
        }
        if (message == WM_ERASEBKGND) return 1;  // draw covers the whole area
        return DefWindowProcW(window, message, wparam, lparam);
    }

    kit::com::ComPtr<IOleClientSite> client_site_;
    kit::com::ComPtr<IOleControlSite> control_site_;
    kit::com::ComPtr<IDispatch> ambient_;
    kit::com::ComPtr<IOleInPlaceSite> in_place_site_;
    kit::com::ComPtr<IOleInPlaceSiteWindowless> windowless_site_;
    kit::com::ComPtr<IOleInPlaceFrame> frame_;
    kit::com::ComPtr<IOleInPlaceUIWindow> ui_window_;
    kit::com::ComPtr<IOleAdviseHolder> advise_holder_;
    kit::com::ComPtr<IAdviseSink> view_sink_;
    kit::com::ConnectionPoint* events_ = nullptr;
    kit::com::ConnectionPoint* property_sinks_ = nullptr;
    DWORD view_aspects_ = 0;
    DWORD view_flags_ = 0;
    HWND window_ = nullptr;
    HWND pending_window_ = nullptr;  // deactivated, destroyed after the running calls
    RECT position_{};
    SIZEL extent_{2540, 635};  // 1 inch by a quarter inch, until the control or its container says
    int frozen_ = 0;
    bool windowless_allowed_ = false;
    bool in_place_active_ = false;
    bool ui_active_ = false;
    bool windowless_ = false;
    bool dirty_ = false;
    bool held_ = false;
};

}  // namespace kit::controls
