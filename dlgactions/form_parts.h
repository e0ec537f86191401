// What the actions dialog's windows build their controls with: the picture-button control
// as push button and label, the system's text boxes, and the background, all placed in
// twips on a form of the form kit.
//
// Threads: the form's thread.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "kit/com/variant.h"
#include "kit/forms/form.h"

namespace dlgactions {

extern const wchar_t kButtonProgId[];

RECT at(long left, long top, long width, long height);
// Sets a property of a child control; a failure raises a Fault.
void put(kit::forms::FormControl& control, const wchar_t* property, const kit::com::Variant& value);

// A picture button (push button or label) with that caption; Click runs as a handler of
// the form. A failure to make it raises a Fault.
kit::forms::FormControl& add_button(kit::forms::Form& form, const std::wstring& name, const std::wstring& caption,
                                    const RECT& twips, std::function<void()> click = nullptr);
// A label: a picture button without border on the window's colour.
kit::forms::FormControl& add_label(kit::forms::Form& form, const std::wstring& name, const std::wstring& caption,
                                   const RECT& twips);
// A text box of the system; multi-line ones wrap and scroll.
kit::forms::FormControl& add_text_box(kit::forms::Form& form, const std::wstring& name, const RECT& twips,
                                      bool multi_line, bool read_only = false);
// The text of a system control's window, and setting it.
std::wstring window_text(HWND window);
void set_window_text(HWND window, const std::wstring& text);

}  // namespace dlgactions
