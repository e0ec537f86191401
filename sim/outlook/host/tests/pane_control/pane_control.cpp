#include "pane_control.h"

#include "kit/com/bstr.h"
#include "kit/com/factory.h"
#include "kit/com/module.h"
#include "kit/com/server.h"

namespace {

ATOM register_window_class() {
    static const ATOM atom = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = kit::com::Module::instance();
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = kPaneControlWindowClass;
        return RegisterClassExW(&wc);
    }();
    return atom;
}

}  // namespace

void CPaneControl::final_release() { InPlaceDeactivate(); }

HRESULT CPaneControl::query_extra(REFIID riid, void** ppv) {
    if (IsEqualIID(riid, IID_IOleWindow)) {
        return kit::com::hand_out(static_cast<IOleWindow*>(this), ppv);
    }
    return E_NOINTERFACE;
}

STDMETHODIMP CPaneControl::get_Caption(BSTR* value) { return kit::com::copy_to(caption_, value); }

STDMETHODIMP CPaneControl::put_Caption(BSTR value) {
    caption_ = kit::com::to_wstring(value);
    if (window_) InvalidateRect(window_, nullptr, TRUE);
    return S_OK;
}

STDMETHODIMP CPaneControl::get_Window(long* value) {
    if (!value) return E_POINTER;
    *value = static_cast<long>(reinterpret_cast<INT_PTR>(window_));
    return S_OK;
}

STDMETHODIMP CPaneControl::get_ControlWidth(long* value) {
    if (!value) return E_POINTER;
    RECT rect{};
    if (window_) GetClientRect(window_, &rect);
    *value = rect.right;
    return S_OK;
}

STDMETHODIMP CPaneControl::get_ControlHeight(long* value) {
    if (!value) return E_POINTER;
    RECT rect{};
    if (window_) GetClientRect(window_, &rect);
    *value = rect.bottom;
    return S_OK;
}

STDMETHODIMP CPaneControl::get_InPlaceActive(VARIANT_BOOL* value) {
    if (!value) return E_POINTER;
    *value = window_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP CPaneControl::SetClientSite(IOleClientSite* site) {
    site_ = kit::com::ComPtr<IOleClientSite>(site);
    return S_OK;
}

STDMETHODIMP CPaneControl::GetClientSite(IOleClientSite** site) { return site_.copy_to(site); }

STDMETHODIMP CPaneControl::Close(DWORD) {
    InPlaceDeactivate();
    return S_OK;
}

STDMETHODIMP CPaneControl::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT rect) {
    if (verb != OLEIVERB_INPLACEACTIVATE && verb != OLEIVERB_SHOW && verb != OLEIVERB_UIACTIVATE)
        return OLEOBJ_S_INVALIDVERB;
    if (window_) return S_OK;
    if (site && !site_) site_ = kit::com::ComPtr<IOleClientSite>(site);
    if (!site_) return E_UNEXPECTED;
    in_place_site_ = site_.try_query<IOleInPlaceSite>();
    if (!in_place_site_ || in_place_site_->CanInPlaceActivate() != S_OK) return E_FAIL;
    in_place_site_->OnInPlaceActivate();
    HWND container = parent;
    if (!container) in_place_site_->GetWindow(&container);
    RECT place = rect ? *rect : RECT{0, 0, 100, 100};
    register_window_class();
    window_ = CreateWindowExW(0, kPaneControlWindowClass, caption_.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER,
                              place.left, place.top, place.right - place.left, place.bottom - place.top, container,
                              nullptr, kit::com::Module::instance(), nullptr);
    if (!window_) return HRESULT_FROM_WIN32(GetLastError());
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CPaneControl::window_proc));
    return S_OK;
}

STDMETHODIMP CPaneControl::GetUserClassID(CLSID* clsid) {
    if (!clsid) return E_POINTER;
    *clsid = CLSID_PaneControl;
    return S_OK;
}

STDMETHODIMP CPaneControl::GetExtent(DWORD, SIZEL* size) {
    if (!size) return E_POINTER;
    size->cx = 5000;  // HIMETRIC
    size->cy = 5000;
    return S_OK;
}

STDMETHODIMP CPaneControl::GetMiscStatus(DWORD, DWORD* status) {
    if (!status) return E_POINTER;
    *status = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE |
              OLEMISC_SETCLIENTSITEFIRST;
    return S_OK;
}

STDMETHODIMP CPaneControl::GetWindow(HWND* window) {
    if (!window) return E_POINTER;
    *window = window_;
    return window_ ? S_OK : E_FAIL;
}

STDMETHODIMP CPaneControl::InPlaceDeactivate() {
    if (!window_) return S_OK;
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
    window_ = nullptr;
    if (in_place_site_) in_place_site_->OnInPlaceDeactivate();
    in_place_site_ = nullptr;
    return S_OK;
}

STDMETHODIMP CPaneControl::SetObjectRects(LPCRECT position, LPCRECT) {
    if (!position) return E_POINTER;
    if (window_)
        MoveWindow(window_, position->left, position->top, position->right - position->left,
                   position->bottom - position->top, TRUE);
    return S_OK;
}

LRESULT CALLBACK CPaneControl::window_proc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    auto* control = reinterpret_cast<CPaneControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (control && message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT rect{};
        GetClientRect(window, &rect);
        DrawTextW(dc, control->caption_.c_str(), -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcW(window, message, wp, lp);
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
