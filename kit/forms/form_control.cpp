/*
 * Reads and changes one control of a form by property name, along one of two paths chosen by
 * whether a site was given at construction. With a site, get and put become late-bound calls on
 * its extender; without one, get_window and put_window map a short list of names to window calls
 * and to fields kept here. The tag and the two colours live in the object, while caption,
 * visibility and position are asked of the window at each read. set_charset follows the same
 * split, through a font object or a new font handle.
 */
#include "kit/forms/form_control.h"

#include <olectl.h>

#include <cwchar>

#include "kit/com/bstr.h"
#include "kit/com/late_call.h"
#include "kit/forms/twips.h"

namespace kit::forms {

using kit::com::ComPtr;
using kit::com::Variant;

// Leaves window_ null and owned_ false, so the destructor destroys nothing. The site is held as a
// plain pointer and must outlive this object.
FormControl::FormControl(std::wstring name, std::wstring kind, kit::controls::CControlSite* site)
    : name_(std::move(name)), kind_(std::move(kind)), site_(site) {}

FormControl::FormControl(std::wstring name, std::wstring kind, HWND window, bool owned)
    : name_(std::move(name)), kind_(std::move(kind)), window_(window), owned_(owned) {}

FormControl::~FormControl() {
    // Destroying a parent window destroys its children, so an owned window may be gone already.
    // The font_ member is released after this body, so an owned window goes before the font it may
    // still be using.
    if (owned_ && window_ && IsWindow(window_)) DestroyWindow(window_);
}

HWND FormControl::window() const { return site_ ? site_->control_window() : window_; }

HRESULT FormControl::get(const wchar_t* property, Variant& value) const {
    if (site_) {
        if (!site_->extender()) return CO_E_OBJNOTCONNECTED;
        // Passing both flags lets a member answer whether the object exposes it as a property or
        // as a method.
        return kit::com::late_dispatch(site_->extender(), property, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, {},
                                       &value);
    }
    return get_window(property, value);
}

HRESULT FormControl::put(const wchar_t* property, const Variant& value) {
    if (site_) {
        if (!site_->extender()) return CO_E_OBJNOTCONNECTED;
        return kit::com::late_dispatch(site_->extender(), property, DISPATCH_PROPERTYPUT, {value}, {}, nullptr);
    }
    return put_window(property, value);
}

std::wstring FormControl::text(const wchar_t* property) const {
    Variant value;
    if (FAILED(get(property, value))) return std::wstring();
    Variant as_text;
    // Numbers are turned into text too: a Left of 120 comes back as "120".
    if (FAILED(VariantChangeType(as_text.ptr(), value.ptr(), 0, VT_BSTR))) return std::wstring();
    // A null BSTR is a valid empty string. Taking the length from the BSTR keeps text that
    // contains null characters whole.
    return V_BSTR(as_text.ptr()) ? std::wstring(V_BSTR(as_text.ptr()), SysStringLen(V_BSTR(as_text.ptr())))
                                 : std::wstring();
}

namespace {

bool is(const wchar_t* property, const wchar_t* name) { return _wcsicmp(property, name) == 0; }

HRESULT as_long(const Variant& value, long& out) {
    Variant number;
    // The cast only satisfies the signature: the result goes to a separate variant, so the source
    // is left as it was. On failure out keeps its old value.
    const HRESULT hr = VariantChangeType(number.ptr(), const_cast<VARIANT*>(&value.get()), 0, VT_I4);
    if (SUCCEEDED(hr)) out = V_I4(number.ptr());
    return hr;
}

}  // namespace

HRESULT FormControl::get_window(const wchar_t* property, Variant& value) const {
    if (!window_) return CO_E_OBJNOTCONNECTED;
    if (is(property, L"Caption")) {
        const int length = GetWindowTextLengthW(window_);
        // The extra character is room for the terminator. The reported length may be larger than
        // the real text, so the string is then cut to the count actually copied: "OK" needs a
        // buffer of 3 and ends at 2.
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        text.resize(static_cast<size_t>(GetWindowTextW(window_, text.data(), length + 1)));
        value = Variant(text);
    } else if (is(property, L"Tag")) {
        value = Variant(tag_);
    } else if (is(property, L"BackColor")) {
        // This is the translated colour: a system colour that was put reads back as the plain RGB
        // it stood for at that time.
        value = Variant(static_cast<long>(back_colour_));
    } else if (is(property, L"ForeColor")) {
        value = Variant(static_cast<long>(fore_colour_));
    } else if (is(property, L"Visible")) {
        // A window counts as visible only when its parents are visible too, so a child of a hidden
        // form reads False even after Visible was set to True.
        value = Variant(IsWindowVisible(window_) != FALSE);
    } else if (is(property, L"Left") || is(property, L"Top")) {
        RECT r;
        GetWindowRect(window_, &r);
        // The rectangle comes in screen coordinates. Mapping its two corners into the parent's
        // client area gives the position that SetWindowPos expects of a child.
        MapWindowPoints(nullptr, GetParent(window_), reinterpret_cast<POINT*>(&r), 2);
        value = is(property, L"Left") ? Variant(pixels_to_twips(r.left, true)) : Variant(pixels_to_twips(r.top, false));
    } else {
        return DISP_E_UNKNOWNNAME;
    }
    return S_OK;
}

HRESULT FormControl::put_window(const wchar_t* property, const Variant& value) {
    if (!window_) return CO_E_OBJNOTCONNECTED;
    long number = 0;
    if (is(property, L"Caption")) {
        Variant text;
        HRESULT hr = VariantChangeType(text.ptr(), const_cast<VARIANT*>(&value.get()), 0, VT_BSTR);
        if (FAILED(hr)) return hr;
        SetWindowTextW(window_, V_BSTR(text.ptr()) ? V_BSTR(text.ptr()) : L"");
        return S_OK;
    }
    if (is(property, L"Tag")) {
        Variant text;
        HRESULT hr = VariantChangeType(text.ptr(), const_cast<VARIANT*>(&value.get()), 0, VT_BSTR);
        if (FAILED(hr)) return hr;
        // The tag is kept as text whatever type was put, so the number 5 reads back as "5".
        tag_ = V_BSTR(text.ptr()) ? V_BSTR(text.ptr()) : L"";
        return S_OK;
    }
    if (is(property, L"Visible")) {
        Variant flag;
        HRESULT hr = VariantChangeType(flag.ptr(), const_cast<VARIANT*>(&value.get()), 0, VT_BOOL);
        if (FAILED(hr)) return hr;
        // SW_SHOWNA shows the window without activating it, so the active window stays as it is.
        ShowWindow(window_, V_BOOL(flag.ptr()) ? SW_SHOWNA : SW_HIDE);
        return S_OK;
    }
    if (is(property, L"BackColor") || is(property, L"ForeColor")) {
        HRESULT hr = as_long(value, number);
        if (FAILED(hr)) return hr;
        COLORREF colour = 0;
        // Resolves a system colour index to an RGB value and lets a plain RGB through. A failure
        // leaves the stored colour unchanged.
        hr = OleTranslateColor(static_cast<OLE_COLOR>(number), nullptr, &colour);
        if (FAILED(hr)) return hr;
        (is(property, L"BackColor") ? back_colour_ : fore_colour_) = colour;
        InvalidateRect(window_, nullptr, TRUE);
        return S_OK;
    }
    if (is(property, L"Left") || is(property, L"Top")) {
        HRESULT hr = as_long(value, number);
        if (FAILED(hr)) return hr;
        RECT r;
        GetWindowRect(window_, &r);
        MapWindowPoints(nullptr, GetParent(window_), reinterpret_cast<POINT*>(&r), 2);
        // Only the named coordinate changes; the other is put back as just measured. Positions
        // land on whole pixels: at 96 dots per inch a Left of 100 twips becomes 7 pixels and reads
        // back as 105.
        const long x = is(property, L"Left") ? twips_to_pixels(number, true) : r.left;
        const long y = is(property, L"Top") ? twips_to_pixels(number, false) : r.top;
        SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return S_OK;
    }
    return DISP_E_UNKNOWNNAME;
}

bool FormControl::set_charset(short charset) {
    if (site_) {
        Variant font;
        // The character set is changed on the font object the control hands out, and nothing is
        // put back afterwards. A Font that is no object, or a null one, counts as no font.
        if (FAILED(get(L"Font", font)) || V_VT(font.ptr()) != VT_DISPATCH || !V_DISPATCH(font.ptr())) return false;
        ComPtr<IFont> object;
        if (FAILED(V_DISPATCH(font.ptr())->QueryInterface(IID_IFont, object.put_void()))) return false;
        return SUCCEEDED(object->put_Charset(charset));
    }
    if (!window_) return false;
    HFONT current = reinterpret_cast<HFONT>(SendMessageW(window_, WM_GETFONT, 0, 0));
    LOGFONTW description{};
    // A window that was never given a font answers null. The default GUI font then supplies the
    // face and size, so that the new font differs from it in character set alone.
    if (!current || !GetObjectW(current, sizeof description, &description))
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof description, &description);
    description.lfCharSet = static_cast<BYTE>(charset);
    kit::win::UniqueFont font(CreateFontIndirectW(&description));
    if (!font) return false;
    // The window must get the new font before the move below releases the one in font_, because
    // WM_SETFONT does not pass ownership and the window would otherwise hold a deleted handle.
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    font_ = std::move(font);
    return true;
}

std::wstring FormControl::kind_of_window(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (_wcsicmp(name, L"Edit") == 0) return L"TextBox";
    if (_wcsicmp(name, L"ListBox") == 0) return L"ListBox";
    if (_wcsicmp(name, L"SysListView32") == 0) return L"ListView";
    if (_wcsicmp(name, L"Button") == 0) {
        // Button types are values in the low style bits, not separate flags, so they are masked
        // out and compared whole.
        const LONG_PTR type = GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK;
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) return L"CheckBox";
        if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return L"OptionButton";
        return L"CommandButton";
    }
    // An unknown class is its own kind. The zeroed buffer makes this an empty string when the
    // class name cannot be read.
    return name;
}

}  // namespace kit::forms
