/*
 * Builds the controls of the dialog windows on a form and raises a fault when one cannot be made,
 * so callers can use the returned reference without a check. Labels are push buttons restyled
 * after creation, and text boxes are plain system windows that are then registered with the form.
 */
#include "dlgactions/form_parts.h"

#include <olectl.h>

#include <vector>

#include "kit/forms/twips.h"
#include "shared/runtime/fault.h"

namespace dlgactions {

using kit::com::Variant;
using kit::forms::FormControl;

const wchar_t kButtonProgId[] = L"ButtonPlusCtl.ButtonPlus";

// Turns a size into edges: at(120, 60, 1000, 300) gives left 120, top 60, right 1120, bottom 360.
RECT at(long left, long top, long width, long height) { return RECT{left, top, left + width, top + height}; }

void put(FormControl& control, const wchar_t* property, const Variant& value) {
    shared::check(control.put(property, value), property);
}

FormControl& add_button(kit::forms::Form& form, const std::wstring& name, const std::wstring& caption,
                        const RECT& twips, std::function<void()> click) {
    HRESULT hr = S_OK;
    FormControl* button = form.add_control(kButtonProgId, name, L"ButtonPlus", twips, true, &hr);
    // The result code may still say success when no control came back, so E_FAIL stands in for it.
    if (!button) shared::raise(FAILED(hr) ? hr : E_FAIL, kButtonProgId);
    put(*button, L"Caption", Variant(caption));
    if (click) {
        // The callback is copied into the event handler because it runs long after this call has
        // returned. The form is captured by reference, so it must outlive the button's events.
        button->site()->events().on(DISPID_CLICK, [&form, click](const kit::controls::EventCall&) {
            form.handler([&] { click(); });
        });
    }
    return *button;
}

FormControl& add_label(kit::forms::Form& form, const std::wstring& name, const std::wstring& caption,
                       const RECT& twips) {
    FormControl& label = add_button(form, name, caption, twips);
    put(label, L"BorderStyle", Variant(0L));
    put(label, L"BackColor", Variant(static_cast<long>(GetSysColor(COLOR_BTNFACE))));
    return label;
}

FormControl& add_text_box(kit::forms::Form& form, const std::wstring& name, const RECT& twips, bool multi_line,
                          bool read_only) {
    // Edges are converted, not sizes, so two boxes that share an edge in twips also share it in
    // pixels. Horizontal and vertical values are converted separately, as the two resolutions can
    // differ.
    const RECT pixels{kit::forms::twips_to_pixels(twips.left, true), kit::forms::twips_to_pixels(twips.top, false),
                      kit::forms::twips_to_pixels(twips.right, true), kit::forms::twips_to_pixels(twips.bottom, false)};
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    style |= multi_line ? ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL : ES_AUTOHSCROLL;
    if (read_only) style |= ES_READONLY;
    HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", style, pixels.left, pixels.top,
                                pixels.right - pixels.left, pixels.bottom - pixels.top, form.hwnd(), nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (!edit) shared::raise(HRESULT_FROM_WIN32(GetLastError()), L"TextBox");
    // An edit control made this way would otherwise draw in the old system font.
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    FormControl* control = form.add_window(name, L"TextBox", edit, true);
    if (!control) shared::raise(E_FAIL, L"TextBox");
    return *control;
}

std::wstring window_text(HWND window) {
    const int length = GetWindowTextLengthW(window);
    // The reported length leaves out the terminator, so one more character is reserved. An empty
    // window gives a buffer of a single zero and so an empty string.
    std::vector<wchar_t> text(static_cast<size_t>(length) + 1);
    GetWindowTextW(window, text.data(), length + 1);
    return std::wstring(text.data());
}

void set_window_text(HWND window, const std::wstring& text) { SetWindowTextW(window, text.c_str()); }

}  // namespace dlgactions
