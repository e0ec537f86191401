/*
 * Builds the control, connects it to this site and activates it, then keeps two further interfaces
 * of the same object: one to move and deactivate it, one for its callers. Activation calls back
 * into GetWindow and GetWindowContext, so container_ and rect_ are stored before anything else.
 * Later moves, from the host or the control, all pass through move, which keeps rect_ current.
 */
#include "sim/outlook/host/control_site.h"

#include <ocidl.h>

namespace sim::outlook::host {

// IOleWindow is a base of both the in-place site and the frame, so a direct cast would be
// ambiguous; the in-place site's copy is chosen.
HRESULT CControlSite::query_extra(REFIID riid, void** ppv) {
    if (IsEqualIID(riid, IID_IOleWindow)) {
        return kit::com::hand_out(static_cast<IOleWindow*>(static_cast<IOleInPlaceSite*>(this)), ppv);
    }
    return E_NOINTERFACE;
}

HRESULT CControlSite::create(const std::wstring& prog_id, HWND container, const RECT& rect) {
    container_ = container;
    rect_ = rect;
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(prog_id.c_str(), &clsid);
    if (FAILED(hr)) return hr;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, object_.put_void());
    if (FAILED(hr)) return hr;
    DWORD status = 0;
    object_->GetMiscStatus(DVASPECT_CONTENT, &status);
    // A control with this flag needs its site before InitNew, the others get it after. Status
    // stays 0 when GetMiscStatus fails, which selects the later call.
    if (status & OLEMISC_SETCLIENTSITEFIRST) object_->SetClientSite(this);
    if (auto init = object_.try_query<IPersistStreamInit>()) init->InitNew();
    if (!(status & OLEMISC_SETCLIENTSITEFIRST)) object_->SetClientSite(this);
    hr = object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, this, 0, container_, &rect_);
    // A failed activation is undone by close, so the control does not keep a pointer to this site.
    if (FAILED(hr)) {
        close();
        return hr;
    }
    in_place_ = object_.try_query<IOleInPlaceObject>();
    dispatch_ = object_.try_query<IDispatch>();
    move(rect);
    return S_OK;
}

void CControlSite::move(const RECT& rect) {
    rect_ = rect;
    if (in_place_) in_place_->SetObjectRects(&rect_, &rect_);
}

void CControlSite::close() {
    if (in_place_) in_place_->InPlaceDeactivate();
    if (object_) {
        object_->Close(OLECLOSE_NOSAVE);
        // Site and control refer to each other; taking the site away breaks that cycle before the
        // pointers are dropped.
        object_->SetClientSite(nullptr);
    }
    in_place_ = nullptr;
    dispatch_ = nullptr;
    object_ = nullptr;
}

STDMETHODIMP CControlSite::GetMoniker(DWORD, DWORD, IMoniker** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CControlSite::GetContainer(IOleContainer** out) {
    if (out) *out = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP CControlSite::GetWindow(HWND* out) {
    if (!out) return E_POINTER;
    *out = container_;
    return container_ ? S_OK : E_FAIL;
}

STDMETHODIMP CControlSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                            LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
    // This object is its own frame, with a reference added for the caller to release. A null
    // document window means the frame and document windows are the same.
    if (!frame || !document || !position || !clip || !info) return E_POINTER;
    *frame = static_cast<IOleInPlaceFrame*>(this);
    (*frame)->AddRef();
    *document = nullptr;
    *position = rect_;
    *clip = rect_;
    info->fMDIApp = FALSE;
    info->hwndFrame = GetAncestor(container_, GA_ROOT);
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
}

STDMETHODIMP CControlSite::OnPosRectChange(LPCRECT rect) {
    if (!rect) return E_POINTER;
    move(*rect);
    return S_OK;
}

}  // namespace sim::outlook::host
