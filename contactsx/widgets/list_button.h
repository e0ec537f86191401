// The flat picture button of the list control's call bar: an owner-drawn push button that
// shows a bitmap (magenta transparent), another one while the mouse is over it or it is
// pressed, a third one while disabled, with its own tool tip. The owner creates it as a
// plain push button; attaching makes it owner-drawn. Its draw requests reach it reflected
// from the owner's window (kit::controls::reflected).
//
// Threads: the thread of its window (the host's user-interface thread).
#pragma once

#include <windows.h>

#include <string>

#include "kit/win/gdi.h"

namespace Controls {

class CListButton {
public:
    static constexpr COLORREF kTransparent = RGB(255, 0, 255);
    static constexpr int kTipWidth = 400;

    CListButton() = default;
    ~CListButton();
    CListButton(const CListButton&) = delete;
    CListButton& operator=(const CListButton&) = delete;

    // A visible push button child (0x50000000, no text) attached at once.
    bool Create(HWND parent, UINT id, HINSTANCE resources);
    void Destroy();
    HWND Window() const noexcept { return window_; }

    // Pictures: "in" shows while hovered or pressed, "out" otherwise (none: "in" always).
    void AssignBitmaps(HBITMAP in, HBITMAP out);
    void LoadBitmapsById(UINT in, UINT out);
    void AssignDisabledBitmap(HBITMAP bitmap);
    void LoadDisabledBitmapById(UINT id);
    // Margins 0 and the window sized to the "in" picture, not moved.
    void FitToPicture();
    void SetTipText(const wchar_t* text);
    HWND ToolTip() const noexcept { return tooltip_; }
    // The background colours of the hovered-or-pressed, normal and focused states.
    void SetBackgrounds(COLORREF in, COLORREF out, COLORREF focus);

private:
    struct Picture {
        kit::win::UniqueBitmap bitmap;
        kit::win::UniqueBitmap mask;
        SIZE size{};
        explicit operator bool() const noexcept { return static_cast<bool>(bitmap); }
    };
    static bool MakePicture(HBITMAP source, Picture& picture);

    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT Default(UINT message, WPARAM wparam, LPARAM lparam);
    void Draw(const DRAWITEMSTRUCT& item);
    void Hover();
    void EndHover();
    void EnsureToolTip();
    void Repaint();

    HWND window_ = nullptr;
    WNDPROC base_proc_ = nullptr;
    HINSTANCE resources_ = nullptr;
    HWND tooltip_ = nullptr;
    bool use_disabled_bitmap_ = true;
    int margin_x_ = 3, margin_y_ = 3;
    int pressed_offset_ = 1;
    bool flat_ = true;
    bool hover_ = false;
    bool pressed_ = false, focused_ = false, disabled_ = false;
    bool default_ = false;
    bool check_box_ = false;
    COLORREF back_in_ = GetSysColor(COLOR_BTNFACE), back_out_ = GetSysColor(COLOR_BTNFACE),
             back_focus_ = GetSysColor(COLOR_BTNFACE);
    COLORREF text_in_ = GetSysColor(COLOR_BTNTEXT), text_out_ = GetSysColor(COLOR_BTNTEXT),
             text_focus_ = GetSysColor(COLOR_BTNTEXT);
    Picture in_, out_, disabled_picture_;
};

}  // namespace Controls
