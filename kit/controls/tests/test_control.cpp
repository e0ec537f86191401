/*
 * Implements two controls that let tests observe the control base from outside. The first records
 * what it receives, key codes in keys_ and ambient property ids in ambient_changes_, and hands
 * both lists back as text; its setters store a value before announcing it through
 * property_changed, and a click fires an event with its position. The second hosts instances of
 * the first in children_, a container that lives from in-place activation until deactivation, and
 * passes painting and messages on to it.
 */
#include "test_control.h"

#include <olectl.h>

#include "kit/com/bstr.h"
#include "kit/com/guard.h"
#include "kit/win/gdi.h"

namespace kit::controls::testing {

using kit::com::Variant;

namespace {

// Builds a space-separated decimal list with no leading space: 13 and then 37 give "13 37".
void append(std::wstring& list, long n) {
    if (!list.empty()) list += L" ";
    list += std::to_wstring(n);
}

}  // namespace

CTestControl::CTestControl(bool windowless_capable) {
    allow_windowless(windowless_capable);
    set_initial_size(80, 24);
}

void CTestControl::draw(HDC dc, const RECT& bounds) {
    COLORREF colour = 0;
    // An OLE_COLOR may name a system colour instead of holding RGB values, so it is resolved on
    // each draw, before GDI sees it.
    OleTranslateColor(back_colour_, nullptr, &colour);
    kit::win::UniqueBrush brush(CreateSolidBrush(colour));
    FillRect(dc, &bounds, brush.get());
}

bool CTestControl::handle_message(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    switch (message) {
        case WM_LBUTTONUP:
            // The coordinates are signed 16-bit values. Going through short keeps the sign: a low
            // word of 0xFFFB becomes -5, not 65531.
            fire_event(1, {Variant(static_cast<long>(static_cast<short>(LOWORD(lparam)))),
                           Variant(static_cast<long>(static_cast<short>(HIWORD(lparam))))});
            return true;
        case WM_KEYDOWN:
            append(keys_, static_cast<long>(wparam));
            return true;
        // Asks dialog-style key handling to leave the arrow keys to the control, so that they
        // arrive as WM_KEYDOWN and are recorded above.
        case WM_GETDLGCODE:
            result = DLGC_WANTARROWS;
            return true;
    }
    return false;
}

bool CTestControl::translate_accelerator(const MSG& message) {
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
        // Return is recorded here because taking it as an accelerator keeps it from being
        // dispatched to handle_message as well.
        append(keys_, VK_RETURN);
        return true;
    }
    return take_wanted_key(message);
}

void CTestControl::exchange_properties(PropertyExchange& px) {
    px.exchange(L"Caption", caption_, L"Test");
    px.exchange(L"Value", value_, 7L);
    px.exchange(L"Flag", flag_, true);
    px.exchange_colour(L"BackColor", back_colour_, RGB(0, 128, 0));
}

void CTestControl::on_ambient_changed(DISPID id) {
    // The id is recorded as it comes, so DISPID_UNKNOWN, which stands for several changed
    // properties at once, shows up as -1.
    append(ambient_changes_, id);
    invalidate();
}

STDMETHODIMP CTestControl::get_Caption(BSTR* value) { return kit::com::copy_to(caption_, value); }

STDMETHODIMP CTestControl::put_Caption(BSTR value) {
    // The new text is stored before the notification and event 2, so a listener that reads Caption
    // back gets the new value. Setting an equal value notifies again.
    caption_ = kit::com::to_wstring(value);
    property_changed(1);
    fire_event(2, {Variant(caption_)});
    return S_OK;
}

STDMETHODIMP CTestControl::get_Value(long* value) {
    if (!value) return E_POINTER;
    *value = value_;
    return S_OK;
}

STDMETHODIMP CTestControl::put_Value(long value) {
    value_ = value;
    property_changed(2);
    return S_OK;
}

STDMETHODIMP CTestControl::get_Flag(VARIANT_BOOL* value) {
    if (!value) return E_POINTER;
    *value = flag_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP CTestControl::put_Flag(VARIANT_BOOL value) {
    // Any nonzero value counts as true, and get_Flag answers with VARIANT_TRUE: putting 1 reads
    // back as -1.
    flag_ = value != VARIANT_FALSE;
    property_changed(3);
    return S_OK;
}

STDMETHODIMP CTestControl::get_BackColor(OLE_COLOR* value) {
    if (!value) return E_POINTER;
    *value = back_colour_;
    return S_OK;
}

STDMETHODIMP CTestControl::put_BackColor(OLE_COLOR value) {
    back_colour_ = value;
    property_changed(4);
    return S_OK;
}

STDMETHODIMP CTestControl::get_AmbientUserMode(VARIANT_BOOL* value) {
    if (!value) return E_POINTER;
    *value = ambient_user_mode() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP CTestControl::get_AmbientName(BSTR* value) { return kit::com::copy_to(ambient_display_name(), value); }

STDMETHODIMP CTestControl::get_AmbientChanges(BSTR* value) { return kit::com::copy_to(ambient_changes_, value); }

STDMETHODIMP CTestControl::get_Windowless(VARIANT_BOOL* value) {
    if (!value) return E_POINTER;
    *value = windowless() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// Window handles have 32 significant bits even in a 64-bit process, so narrowing to long keeps the
// handle's identity.
STDMETHODIMP CTestControl::get_Window(long* value) {
    if (!value) return E_POINTER;
    *value = static_cast<long>(reinterpret_cast<INT_PTR>(window()));
    return S_OK;
}

STDMETHODIMP CTestControl::get_Keys(BSTR* value) { return kit::com::copy_to(keys_, value); }

STDMETHODIMP CTestControl::Fire(long id) {
    if (id == 3) {
        VARIANT_BOOL cancel = VARIANT_FALSE;
        VARIANT arg;
        VariantInit(&arg);
        // Event 3 passes its argument by reference: the variant points at the local cancel, so a
        // sink's write shows up here and turns the result into S_FALSE, which is still a success
        // code. The variant owns nothing and needs no clearing.
        V_VT(&arg) = VT_BOOL | VT_BYREF;
        V_BOOLREF(&arg) = &cancel;
        fire_event_raw(3, &arg, 1);
        return cancel ? S_FALSE : S_OK;
    }
    fire_event(id);
    return S_OK;
}

void CTestComposite::draw(HDC dc, const RECT& bounds) {
    FillRect(dc, &bounds, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Windowless children have no surface of their own; they are drawn after the background so
    // that it does not cover them.
    if (children_) children_->draw_windowless(dc);
}

bool CTestComposite::handle_message(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    return children_ && children_->on_message(message, wparam, lparam, result);
}

void CTestComposite::on_in_place_activated() {
    // The container needs a real window as its parent. Without one children_ stays null, messages
    // are left untaken and AddChild returns E_UNEXPECTED.
    if (window()) children_ = std::make_unique<ControlContainer>(window());
}

void CTestComposite::on_in_place_deactivating() { children_.reset(); }

// On success the caller receives the site's extender, not the control itself, with a reference it
// must release. On a failure past the pointer check *child is null.
STDMETHODIMP CTestComposite::AddChild(BSTR name, long top, IDispatch** child) {
    return kit::com::guarded([&]() -> HRESULT {
        if (!child) return E_POINTER;
        *child = nullptr;
        if (!children_) return E_UNEXPECTED;
        kit::com::ComPtr<kit::com::ComObject<CTestControl>> control;
        HRESULT hr = kit::com::ComObject<CTestControl>::create_instance(control.put());
        if (FAILED(hr)) return hr;
        CControlSite* site = nullptr;
        // The rectangle is left, top, right, bottom: a top of 24 gives {0, 24, 60, 44}, a child 60
        // wide and 20 high.
        hr = children_->add_object(static_cast<ITestControl*>(control.get()), kit::com::to_wstring(name),
                                   {0, top, 60, top + 20}, &site);
        if (FAILED(hr)) return hr;
        *child = site->extender();
        (*child)->AddRef();
        return S_OK;
    });
}

}  // namespace kit::controls::testing
