/*
 * Creates task panes for add-ins and runs them from opening to deletion. The factory resolves the
 * parent object to a dock, builds a pane, opens its window and control, and only then gives the
 * pane to the dock. Property setters store the new state and tell the dock through panes_changed;
 * the stored visibility reaches the window in place, which the dock calls with a rectangle. A null
 * dock_window_ marks a pane as gone, and detach is the one place that sets it, so COM methods test
 * it before they touch the dock.
 */
#include "sim/outlook/host/task_pane.h"

#include <algorithm>

#include "kit/com/bstr.h"
#include "kit/com/error_info.h"

namespace sim::outlook::host {

namespace {

// Used both to paint the strip and to place the control below it, so the two stay in step.
constexpr int kTitleHeight = 22;
// What calls on a pane that is gone fail with ("Object required").
constexpr HRESULT kPaneGone = static_cast<HRESULT>(0x800A01A8);

// The static local registers the class on the first call only, since a second RegisterClassExW
// with the same name would fail. If registration fails, the atom stays 0 and open reports the
// failure of CreateWindowExW.
ATOM register_pane_class() {
    static const ATOM atom = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kTaskPaneClass;
        return RegisterClassExW(&wc);
    }();
    return atom;
}

}  // namespace

CCustomTaskPane::CCustomTaskPane(PaneDock& dock, IDispatch* window, IDispatch* application, std::wstring title)
    : dock_window_(&dock), parent_(window), application_(application), title_(std::move(title)) {}

CCustomTaskPane::~CCustomTaskPane() { detach(); }

HRESULT CCustomTaskPane::open(const std::wstring& prog_id) {
    register_pane_class();
    window_ = CreateWindowExW(0, kTaskPaneClass, title_.c_str(), WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                              width_, height_, dock_window_->dock_window(), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window_) return HRESULT_FROM_WIN32(GetLastError());
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CCustomTaskPane::window_proc));
    // Messages sent during CreateWindowExW went to DefWindowProcW. From here window_proc finds the
    // pane, so the members it reads must be valid: controls_ and content_ are still null and are
    // tested there before use.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    controls_ = std::make_unique<kit::controls::ControlContainer>(window_);
    HRESULT hr = controls_->add(prog_id, kContentControlName, control_rect(), &content_);
    if (FAILED(hr)) detach();
    return hr;
}

// Safe to repeat: open calls it on failure, Delete and the destructor call it too. The order
// matters: content_ points into controls_ and is cleared first, and the window's user data is
// zeroed before DestroyWindow so that messages sent while it is destroyed no longer reach the
// pane.
void CCustomTaskPane::detach() {
    content_ = nullptr;
    controls_.reset();
    if (window_) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    window_ = nullptr;
    dock_window_ = nullptr;
}

RECT CCustomTaskPane::control_rect() const {
    RECT client{};
    if (window_) GetClientRect(window_, &client);
    // A 250 by 200 client area leaves the control 22 to 200. With a height of only 10, top becomes
    // 10 and the rectangle is empty, not inverted.
    client.top = std::min<LONG>(client.bottom, kTitleHeight);
    return client;
}

void CCustomTaskPane::place(const RECT& rect) {
    if (!window_) return;
    MoveWindow(window_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    if (content_) content_->move(control_rect());
    ShowWindow(window_, visible_ ? SW_SHOWNA : SW_HIDE);
}

LRESULT CALLBACK CCustomTaskPane::window_proc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    auto* pane = reinterpret_cast<CCustomTaskPane*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!pane) return DefWindowProcW(window, message, wp, lp);
    LRESULT result = 0;
    // The container sees each message first and can end its handling here, before the pane paints
    // or resizes.
    if (pane->controls_ && pane->controls_->on_message(message, wp, lp, result)) return result;
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT title{};
        GetClientRect(window, &title);
        title.bottom = kTitleHeight;
        FillRect(dc, &title, reinterpret_cast<HBRUSH>(COLOR_ACTIVECAPTION + 1));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
        title.left += 6;
        DrawTextW(dc, pane->title_.c_str(), -1, &title, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        if (pane->controls_) pane->controls_->draw_windowless(dc);
        EndPaint(window, &ps);
        return 0;
    }
    if (message == WM_SIZE && pane->content_) pane->content_->move(pane->control_rect());
    return DefWindowProcW(window, message, wp, lp);
}

HRESULT CCustomTaskPane::gone_error() const {
    return kit::com::report_error(kPaneGone, __uuidof(_CustomTaskPane), L"CustomTaskPane",
                                  L"The task pane has been deleted.");
}

STDMETHODIMP CCustomTaskPane::get_Title(BSTR* value) {
    if (gone()) return gone_error();
    return kit::com::copy_to(title_, value);
}

STDMETHODIMP CCustomTaskPane::get_Application(IDispatch** value) {
    if (!value) return E_POINTER;
    if (gone()) return gone_error();
    return application_.copy_to(value);
}

STDMETHODIMP CCustomTaskPane::get_Window(IDispatch** value) {
    if (!value) return E_POINTER;
    if (gone()) return gone_error();
    return parent_.copy_to(value);
}

STDMETHODIMP CCustomTaskPane::get_Visible(VARIANT_BOOL* value) {
    if (!value) return E_POINTER;
    if (gone()) return gone_error();
    *value = visible_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP CCustomTaskPane::put_Visible(VARIANT_BOOL value) {
    if (gone()) return gone_error();
    visible_ = value != VARIANT_FALSE;
    dock_window_->panes_changed();
    return S_OK;
}

STDMETHODIMP CCustomTaskPane::get_ContentControl(IDispatch** value) {
    if (!value) return E_POINTER;
    *value = nullptr;
    if (gone()) return gone_error();
    // An open pane without a control object is no error: the caller gets S_OK and null.
    if (!content_ || !content_->control()) return S_OK;
    *value = content_->control();
    (*value)->AddRef();
    return S_OK;
}

STDMETHODIMP CCustomTaskPane::get_Height(long* value) {
    if (!value) return E_POINTER;
    if (gone()) return gone_error();
    *value = height_;
    return S_OK;
}

STDMETHODIMP CCustomTaskPane::put_Height(long value) {
    if (gone()) return gone_error();
    if (value < 0) return E_INVALIDARG;
    height_ = value;
    dock_window_->panes_changed();
    return S_OK;
}

STDMETHODIMP CCustomTaskPane::get_Width(long* value) {
    if (!value) return E_POINTER;
    if (gone()) return gone_error();
    *value = width_;
    return S_OK;
}

STDMETHODIMP CCustomTaskPane::put_Width(long value) {
    if (gone()) return gone_error();
    if (value < 0) return E_INVALIDARG;
    width_ = value;
    dock_window_->panes_changed();
    return S_OK;
}

STDMETHODIMP CCustomTaskPane::get_DockPosition(MsoCTPDockPosition* value) {
    if (!value) return E_POINTER;
    if (gone()) return gone_error();
    *value = dock_;
    return S_OK;
}

STDMETHODIMP CCustomTaskPane::put_DockPosition(MsoCTPDockPosition value) {
    if (gone()) return gone_error();
    if (value < msoCTPDockPositionLeft || value > msoCTPDockPositionFloating) return E_INVALIDARG;
    // Under this restriction, setting the current position again still succeeds; only a different
    // one is refused.
    if (restrict_ == msoCTPDockPositionRestrictNoChange && value != dock_) return E_ACCESSDENIED;
    dock_ = value;
    dock_window_->panes_changed();
    return S_OK;
}

STDMETHODIMP CCustomTaskPane::get_DockPositionRestrict(MsoCTPDockPositionRestrict* value) {
    if (!value) return E_POINTER;
    if (gone()) return gone_error();
    *value = restrict_;
    return S_OK;
}

STDMETHODIMP CCustomTaskPane::put_DockPositionRestrict(MsoCTPDockPositionRestrict value) {
    if (gone()) return gone_error();
    if (value < msoCTPDockPositionRestrictNone || value > msoCTPDockPositionRestrictNoVertical) return E_INVALIDARG;
    restrict_ = value;
    return S_OK;
}

STDMETHODIMP CCustomTaskPane::Delete() {
    if (gone()) return gone_error();
    // detach clears dock_window_, so the pointer is kept here for the notice. The dock is told
    // last and then lays out without this pane, whose visible() is already false.
    PaneDock* dock = dock_window_;
    detach();
    dock->panes_changed();
    return S_OK;
}

STDMETHODIMP CCTPFactory::CreateCTP(BSTR CTPAxID, BSTR CTPTitle, VARIANT CTPParentWindow, _CustomTaskPane** CTPInst) {
    if (!CTPInst) return E_POINTER;
    *CTPInst = nullptr;
    kit::com::ComPtr<IDispatch> parent;
    // The parent may come as a plain object or by reference, as script callers often pass
    // variables. Other variant types leave parent null and end in E_INVALIDARG below.
    if (V_VT(&CTPParentWindow) == VT_DISPATCH) parent = kit::com::ComPtr<IDispatch>(V_DISPATCH(&CTPParentWindow));
    else if (V_VT(&CTPParentWindow) == (VT_DISPATCH | VT_BYREF) && V_DISPATCHREF(&CTPParentWindow))
        parent = kit::com::ComPtr<IDispatch>(*V_DISPATCHREF(&CTPParentWindow));
    PaneDock* dock = parent ? docks_->dock_of(parent.get()) : nullptr;
    if (!dock)
        return kit::com::report_error(E_INVALIDARG, __uuidof(ICTPFactory), L"CTPFactory",
                                      L"CTPParentWindow is not an open window of this application.");
    kit::com::ComObject<CCustomTaskPane>* made = nullptr;
    HRESULT hr = kit::com::ComObject<CCustomTaskPane>::create_instance(&made, *dock, parent.get(),
                                                                       docks_->application(),
                                                                       kit::com::to_wstring(CTPTitle));
    if (FAILED(hr)) return hr;
    auto pane = kit::com::ComPtr<CCustomTaskPane>::adopt(made);
    hr = pane->open(kit::com::to_wstring(CTPAxID));
    if (FAILED(hr))
        return kit::com::report_error(hr, __uuidof(ICTPFactory), L"CTPFactory",
                                      L"The task pane's control " + kit::com::to_wstring(CTPAxID) +
                                          L" could not be created.");
    // The dock learns only of panes that opened. The detach that follows is the smart pointer's,
    // passing its reference to the caller; pane->detach() would close the pane instead.
    dock->add_pane(pane);
    *CTPInst = pane.detach();
    return S_OK;
}

}  // namespace sim::outlook::host
