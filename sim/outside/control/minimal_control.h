// The least an in-process ActiveX control needs so that a container can create, show,
// draw and persist it: IOleObject, IOleInPlaceObject, IViewObject and
// IPersistStreamInit, in-place activation only (no UI activation, no open editing, no
// data or view advise beyond one view sink).
//
// It stands alone so that it can move into a control kit when the suite gets one. A
// control derives from it and supplies:
//   static const CLSID& class_id();
//   static constexpr DWORD kMiscStatus;
//   HWND create_control_window(HWND parent, const RECT& position);  // child window
//   void draw(HDC dc, const RECT& bounds);                         // also for IViewObject
//   HRESULT load_state(IStream*); HRESULT save_state(IStream*);
// and lists IOleObject, IOleInPlaceObject, IOleWindow, IViewObject, IPersistStreamInit
// and IPersist in its interface list.
//
// Threads: the apartment that created the control; every call and its window there.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

#include <utility>

#include "kit/com/com_ptr.h"

namespace outside {

// Activation state lives in two members that belong together: window_ and in_place_site_. DoVerb
// leads to in_place_activate, which asks the client site for permission, has Derived create the
// window and keeps the site last of all; InPlaceDeactivate, also reached through Close, undoes
// both. Draw and the stream methods need neither and go straight to Derived through a static cast.
// Property setters in Derived report through changed(), which ties together the dirty flag, the
// window and the view sink.
template <class Derived>
class MinimalControl : public IOleObject, public IOleInPlaceObject, public IViewObject, public IPersistStreamInit {
public:
    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override {
        client_site_ = kit::com::ComPtr<IOleClientSite>(site);
        return S_OK;
    }
    STDMETHODIMP GetClientSite(IOleClientSite** site) override { return client_site_.copy_to(site); }
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    // The save option is ignored and nothing is written here, so a container that wants the state
    // must call Save itself. The client site is kept until SetClientSite replaces it.
    STDMETHODIMP Close(DWORD) override { return InPlaceDeactivate(); }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
        // COM callers may release an out pointer even after a failure, so it is nulled before the
        // error is returned.
        if (moniker) *moniker = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject** data) override {
        if (data) *data = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND, LPCRECT) override {
        // A site passed with the verb is a fallback: it is taken when none is set and does not
        // replace one given through SetClientSite.
        if (site && !client_site_) client_site_ = kit::com::ComPtr<IOleClientSite>(site);
        switch (verb) {
            // With no separate UI-active state, these four verbs share one path, and repeating one
            // on an active control just shows its window again.
            case OLEIVERB_PRIMARY:
            case OLEIVERB_SHOW:
            case OLEIVERB_INPLACEACTIVATE:
            case OLEIVERB_UIACTIVATE:
                return in_place_activate();
            // Hiding keeps the window and the activation; a later show verb finds window_ set and
            // makes it visible without asking the site again.
            case OLEIVERB_HIDE:
                if (window_) ShowWindow(window_, SW_HIDE);
                return S_OK;
        }
        // This is a success code, so a caller that tests with SUCCEEDED does not notice that the
        // verb was unknown.
        return OLEOBJ_S_INVALIDVERB;
    }
    // The verbs are read from the class's registry entries, not from the switch in DoVerb, so the
    // two have to be kept in step by hand.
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
        // The extent is stored for GetExtent and does not resize the window; the pixel size comes
        // from the activation position and SetObjectRects.
        extent_ = *size;
        return S_OK;
    }
    STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override {
        if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
        if (!size) return E_POINTER;
        *size = extent_;
        return S_OK;
    }
    STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP Unadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA** advise) override {
        if (advise) *advise = nullptr;
        return OLE_E_ADVISENOTSUPPORTED;
    }
    // Other aspects succeed with 0. The content value must agree with the one registered under
    // MiscStatus\1, because containers can read it there before the object exists.
    STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* status) override {
        if (!status) return E_POINTER;
        *status = aspect == DVASPECT_CONTENT ? Derived::kMiscStatus : 0;
        return S_OK;
    }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleWindow / IOleInPlaceObject
    STDMETHODIMP GetWindow(HWND* window) override {
        // Before activation the caller gets a null handle together with E_FAIL.
        if (!window) return E_POINTER;
        *window = window_;
        return window_ ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override {
        // in_place_site_ marks a completed activation, so a second call, or Close after
        // InPlaceDeactivate, succeeds without notifying the site twice.
        if (!in_place_site_) return S_OK;
        destroy_window();
        // The site moves to a local before the callback: the member is then empty if the container
        // calls back in, and the local holds the site until the call returns.
        kit::com::ComPtr<IOleInPlaceSite> site = std::move(in_place_site_);
        site->OnInPlaceDeactivate();
        return S_OK;
    }
    STDMETHODIMP UIDeactivate() override { return S_OK; }
    STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT) override {
        if (!position) return E_POINTER;
        // Without a window the rectangle is dropped, since activation asks the site for its
        // position anyway. The edges become a size: {10, 20, 130, 45} gives 120 by 25.
        if (window_)
            MoveWindow(window_, position->left, position->top, position->right - position->left,
                       position->bottom - position->top, TRUE);
        return S_OK;
    }
    STDMETHODIMP ReactivateAndUndo() override { return INPLACE_E_NOTUNDOABLE; }

    // IViewObject
    STDMETHODIMP Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                      BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override {
        if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
        if (!dc || !bounds) return E_INVALIDARG;
        // Drawing needs no window or activation. Both rectangle types hold four 32-bit edges, so
        // they are passed on one by one without scaling.
        const RECT rect{bounds->left, bounds->top, bounds->right, bounds->bottom};
        derived().draw(dc, rect);
        return S_OK;
    }
    STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** palette) override {
        if (palette) *palette = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override {
        // There is one slot: a new sink replaces the former one, and null ends the notifications.
        view_sink_ = kit::com::ComPtr<IAdviseSink>(sink);
        view_aspects_ = aspects;
        view_flags_ = flags;
        return S_OK;
    }
    STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override {
        // Each out pointer may be null on its own, so a caller can ask for just one of the three.
        if (aspects) *aspects = view_aspects_;
        if (flags) *flags = view_flags_;
        if (sink) return view_sink_.copy_to(sink);
        return S_OK;
    }

    // IPersist / IPersistStreamInit
    STDMETHODIMP GetClassID(CLSID* clsid) override { return GetUserClassID(clsid); }
    // Both answers are success codes; callers must compare with S_OK instead of using SUCCEEDED.
    STDMETHODIMP IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    STDMETHODIMP Load(IStream* stream) override {
        if (!stream) return E_POINTER;
        HRESULT hr = derived().load_state(stream);
        if (SUCCEEDED(hr)) {
            dirty_ = false;
            changed();
        }
        return hr;
    }
    STDMETHODIMP Save(IStream* stream, BOOL clear_dirty) override {
        if (!stream) return E_POINTER;
        HRESULT hr = derived().save_state(stream);
        // A failed save, or a save of a copy with clear_dirty false, leaves the control dirty so
        // that the changes are still offered for saving.
        if (SUCCEEDED(hr) && clear_dirty) dirty_ = false;
        return hr;
    }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP InitNew() override { return S_OK; }

protected:
    MinimalControl() = default;
    // The Derived part is already gone here, so this is a last resort; it does nothing when
    // destroy_window ran before.
    ~MinimalControl() { destroy_window(); }

    HWND window() const { return window_; }

    // Derived calls this from its final_release, while its window procedure can still
    // reach it.
    void destroy_window() {
        // window_ is cleared before DestroyWindow runs, because that call sends messages
        // synchronously and code reached from them must not find the dying handle or destroy it
        // twice.
        if (window_) DestroyWindow(std::exchange(window_, nullptr));
    }

    // A property changed: the state needs saving and the picture redrawing.
    void changed() {
        dirty_ = true;
        if (window_) InvalidateRect(window_, nullptr, TRUE);
        // The index -1 stands for the whole content. The sink is told separately because a
        // container may draw through IViewObject while no window exists.
        if (view_sink_) view_sink_->OnViewChange(DVASPECT_CONTENT, -1);
    }

private:
    Derived& derived() { return static_cast<Derived&>(*this); }

    HRESULT in_place_activate() {
        if (window_) {
            ShowWindow(window_, SW_SHOW);
            return S_OK;
        }
        // A site without in-place support ends the attempt before anything has been announced to
        // it.
        auto site = client_site_.template try_query<IOleInPlaceSite>();
        if (!site) return E_NOTIMPL;
        // The site refuses with S_FALSE, a success code, so anything other than S_OK has to count
        // as no.
        if (site->CanInPlaceActivate() != S_OK) return E_FAIL;
        // Once this succeeds the site believes the control active, so each failure below calls
        // OnInPlaceDeactivate to balance it.
        HRESULT hr = site->OnInPlaceActivate();
        if (FAILED(hr)) return hr;
        HWND parent = nullptr;
        kit::com::ComPtr<IOleInPlaceFrame> frame;
        kit::com::ComPtr<IOleInPlaceUIWindow> document;
        RECT position{}, clip{};
        OLEINPLACEFRAMEINFO frame_info{};
        // The structure's size must be filled in before the call; the site uses it to recognise
        // the layout.
        frame_info.cb = sizeof frame_info;
        // The frame, document and clip values are requested because the interface demands the out
        // pointers; of these results, creation uses parent and position.
        if (FAILED(hr = site->GetWindow(&parent)) ||
            FAILED(hr = site->GetWindowContext(frame.put(), document.put(), &position, &clip, &frame_info))) {
            site->OnInPlaceDeactivate();
            return hr;
        }
        window_ = derived().create_control_window(parent, position);
        if (!window_) {
            site->OnInPlaceDeactivate();
            return E_FAIL;
        }
        // Stored last, so that a failed attempt leaves it empty and InPlaceDeactivate does not
        // notify the site a second time.
        in_place_site_ = site;
        return S_OK;
    }

    kit::com::ComPtr<IOleClientSite> client_site_;
    kit::com::ComPtr<IOleInPlaceSite> in_place_site_;
    kit::com::ComPtr<IAdviseSink> view_sink_;
    DWORD view_aspects_ = 0;
    DWORD view_flags_ = 0;
    HWND window_ = nullptr;
    SIZEL extent_{2540, 635};  // 1 inch by a quarter inch, in HIMETRIC
    bool dirty_ = false;
};

}  // namespace outside
