// One child control of a form, as the form's code walks and changes them: an ActiveX
// control sited in the form's container, or a window of ours (a frame, a shape, a page,
// a system control). Properties are reached by name, late-bound for a control (through
// its extender, so Tag, Left, Top and Visible work too), and for a window the few that a
// window has: Caption (its text), Tag, BackColor, ForeColor, Visible, Left and Top.
//
// Threads: the form's thread.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>

#include "kit/com/variant.h"
#include "kit/controls/control_site.h"
#include "kit/win/gdi.h"

namespace kit::forms {

class FormControl {
public:
    FormControl(std::wstring name, std::wstring kind, kit::controls::CControlSite* site);
    // A window; an owned one is destroyed with the control.
    FormControl(std::wstring name, std::wstring kind, HWND window, bool owned);
    ~FormControl();
    FormControl(const FormControl&) = delete;
    FormControl& operator=(const FormControl&) = delete;

    const std::wstring& name() const noexcept { return name_; }
    // The control's type name: "ButtonPlus", "Frame", "Shape", "Page", and for the system
    // controls "TextBox", "ListBox", "ListView", "CheckBox", "OptionButton", "PictureBox".
    const std::wstring& kind() const noexcept { return kind_; }
    kit::controls::CControlSite* site() const noexcept { return site_; }
    // The control's window (a windowless control has none).
    HWND window() const;

    HRESULT get(const wchar_t* property, kit::com::Variant& value) const;
    HRESULT put(const wchar_t* property, const kit::com::Variant& value);
    std::wstring text(const wchar_t* property) const;  // empty when it cannot be read

    // Gives the control's font the character set; false for a control without a font.
    bool set_charset(short charset);

    // What a window of ours is painted with (frames and shapes).
    COLORREF back_colour() const noexcept { return back_colour_; }
    bool bordered() const noexcept { return bordered_; }
    void set_bordered(bool bordered) noexcept { bordered_ = bordered; }

    // The kind of a system control by its window class ("Edit" is a "TextBox").
    static std::wstring kind_of_window(HWND window);

private:
    HRESULT put_window(const wchar_t* property, const kit::com::Variant& value);
    HRESULT get_window(const wchar_t* property, kit::com::Variant& value) const;

    std::wstring name_;
    std::wstring kind_;
    kit::controls::CControlSite* site_ = nullptr;
    HWND window_ = nullptr;
    bool owned_ = false;
    std::wstring tag_;
    COLORREF back_colour_ = RGB(255, 255, 255);
    COLORREF fore_colour_ = RGB(0, 0, 0);
    bool bordered_ = false;
    kit::win::UniqueFont font_;  // a font made for a new character set
};

}  // namespace kit::forms
