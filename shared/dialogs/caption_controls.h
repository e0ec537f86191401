// The dialogs' check box, option and heading child controls (zuscCheckbox, zuscOption,
// zuscHeading): a standard check box or option button beside a separate caption area, a
// picture-button control without border on a transparent background, so that a caption
// can span several lines. The caption areas that are disabled take no mouse input: a
// press there goes to the nearest enabled window that holds it, so the whole caption of
// a check box flips it, the caption of an option does nothing and a heading takes no
// clicks. Each option stands alone: a page makes several of them exclusive itself.
//
// `Click` is the control's one event. Geometry is given in twips.
//
// Threads: the thread of the parent window.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "kit/controls/container_window.h"
#include "kit/forms/child_window.h"
#include "kit/win/gdi.h"

namespace shared::dialogs {

// A picture-button control used as a caption: no border, transparent, as the caller sets.
class CaptionButton {
public:
    // Sites the button in `area` at rect (twips, relative to the area).
    bool create(kit::controls::ContainerWindow& area, const RECT& twips);
    std::wstring text(const wchar_t* property) const;
    void put(const wchar_t* property, const kit::com::Variant& value) const;
    HWND window() const;
    void move(const RECT& pixels) const;

private:
    kit::controls::CControlSite* site_ = nullptr;
};

class zuscCheckbox {
public:
    // Makes the control inside parent at left, top, width, height (twips).
    bool create(HWND parent, long left, long top, long width, long height);
    HWND window() const noexcept { return body_.handle(); }
    HWND check_window() const noexcept { return check_; }
    HWND caption_area() const noexcept { return picture1_.handle(); }

    bool Value() const;
    void put_Value(bool value);
    std::wstring Caption() const;
    void put_Caption(const std::wstring& caption);
    bool Enabled() const;
    void put_Enabled(bool enabled);
    bool WhiteBG() const;
    void put_WhiteBG(bool white);
    // Lays the caption area out for a new size of the control (twips).
    void resize(long width, long height);

    std::function<void()> Click;

private:
    void raise_click() const;
    // Sets the box; a change raises Click.
    void set_checked(bool checked);
    void flip();
    static LRESULT CALLBACK check_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    kit::forms::ChildWindow body_;
    HWND check_ = nullptr;
    WNDPROC check_default_ = nullptr;
    kit::forms::ChildWindow picture1_;
    kit::controls::ContainerWindow picture2_;
    CaptionButton label_;
    kit::win::UniqueBrush white_brush_;
    bool white_ = false;
};

class zuscOption {
public:
    bool create(HWND parent, long left, long top, long width, long height);
    HWND window() const noexcept { return body_.handle(); }
    HWND option_window() const noexcept { return option_; }
    HWND caption_area() const noexcept { return picture1_.handle(); }

    bool Value() const;
    void put_Value(bool value);
    std::wstring Caption() const;
    void put_Caption(const std::wstring& caption);
    bool Enabled() const;
    void put_Enabled(bool enabled);
    void resize(long width);

    std::function<void()> Click;

private:
    void raise_click() const;
    // Sets the button; becoming selected raises Click.
    void set_selected(bool selected);
    static LRESULT CALLBACK option_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    kit::forms::ChildWindow body_;
    HWND option_ = nullptr;
    WNDPROC option_default_ = nullptr;
    kit::controls::ContainerWindow picture1_;
    CaptionButton label_;
};

class zuscHeading {
public:
    bool create(HWND parent, long left, long top, long width, long height);
    HWND window() const noexcept { return body_.handle(); }
    // What was written, whatever the button shows.
    const std::wstring& Caption() const noexcept { return caption_; }
    void put_Caption(const std::wstring& caption);

private:
    kit::forms::ChildWindow body_;
    kit::controls::ContainerWindow picture_;
    CaptionButton holder_;
    std::wstring caption_;
};

}  // namespace shared::dialogs
