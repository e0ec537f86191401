/*
 * Turns a standard push button into an owner-drawn one with pictures, hover colours and a tool
 * tip. Create changes the style and replaces the window procedure, after which the parent's
 * drawing requests come back as reflected messages and end in Draw. Bitmaps pass through
 * MakePicture, which splits them into an image and a mask that Draw combines with the background.
 * Mouse, focus and enable messages change the shared state, above all hover_, and invalidate the
 * window; the painting itself follows with the next drawing request.
 */
#include "contactsx/widgets/list_button.h"

#include <commctrl.h>

#include "contactsx/widgets/tool_tip.h"
#include "kit/controls/call_depth.h"
#include "kit/controls/control_base.h"

namespace Controls {
namespace {

// Names the window property that holds the pointer to the object. Create sets it before replacing
// the procedure, and Proc looks it up for each message.
const wchar_t kSelfProperty[] = L"TolvoListButton";

}  // namespace

CListButton::~CListButton() { Destroy(); }

bool CListButton::Create(HWND parent, UINT id, HINSTANCE resources) {
    Destroy();
    resources_ = resources;
    window_ = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 10, 10, parent,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), resources, nullptr);
    if (!window_) return false;
    // Attachment: the type bits remembered, then owner-drawn.
    const LONG style = GetWindowLongW(window_, GWL_STYLE);
    // The button types are numbers in the low bits, not separate flags, so BS_OWNERDRAW overwrites
    // the former type. It has to be read first, as drawing and dialog answers still depend on it.
    const LONG type = style & BS_TYPEMASK;
    check_box_ = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
    default_ = type == BS_DEFPUSHBUTTON;
    SetWindowLongW(window_, GWL_STYLE, (style & ~BS_TYPEMASK) | BS_OWNERDRAW);
    SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    SetPropW(window_, kSelfProperty, this);
    base_proc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CListButton::Proc)));
    return true;
}

void CListButton::Destroy() {
    if (tooltip_) DestroyWindow(tooltip_);
    tooltip_ = nullptr;
    if (window_) {
        // With the original procedure back, the destruction messages bypass Handle, so the
        // property is removed here.
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base_proc_));
        RemovePropW(window_, kSelfProperty);
        DestroyWindow(window_);
    }
    window_ = nullptr;
}

// Builds a screen-compatible copy of the source and a one-bit mask of the same size. The source
// stays with the caller, who may delete it afterwards. On failure the picture is left empty and
// the result is false; a null source is one way to clear a picture.
bool CListButton::MakePicture(HBITMAP source, Picture& picture) {
    picture = Picture();
    if (!source) return false;
    BITMAP info{};
    if (!GetObjectW(source, sizeof info, &info)) return false;
    picture.size = SIZE{info.bmWidth, info.bmHeight};
    HDC screen = GetDC(nullptr);
    kit::win::UniqueDc image_dc(CreateCompatibleDC(screen)), mask_dc(CreateCompatibleDC(screen));
    picture.bitmap.reset(CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight));
    ReleaseDC(nullptr, screen);
    picture.mask.reset(CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr));
    if (!image_dc || !mask_dc || !picture.bitmap || !picture.mask) {
        picture = Picture();
        return false;
    }
    {
        // The copy gets its own block because a bitmap can be selected into just one device
        // context at a time; the source is let go as soon as its pixels are taken.
        kit::win::UniqueDc source_dc(CreateCompatibleDC(image_dc.get()));
        kit::win::SelectedObject from(source_dc.get(), source);
        kit::win::SelectedObject to(image_dc.get(), picture.bitmap.get());
        BitBlt(image_dc.get(), 0, 0, info.bmWidth, info.bmHeight, source_dc.get(), 0, 0, SRCCOPY);
    }
    kit::win::SelectedObject image(image_dc.get(), picture.bitmap.get());
    kit::win::SelectedObject mask(mask_dc.get(), picture.mask.get());
    // The mask: white where the picture is magenta; then the magenta pixels turn black, so the
    // picture paints over the masked background with SRCPAINT.
    SetBkColor(image_dc.get(), kTransparent);
    // Copying from colour to one bit turns pixels of the source's background colour white and the
    // others black, so the colour set above picks what becomes transparent.
    BitBlt(mask_dc.get(), 0, 0, info.bmWidth, info.bmHeight, image_dc.get(), 0, 0, SRCCOPY);
    SetBkColor(image_dc.get(), RGB(0, 0, 0));
    SetTextColor(image_dc.get(), RGB(255, 255, 255));
    // Going back to colour, white mask bits take the background colour and black ones the text
    // colour. A magenta pixel is combined with black and becomes 0; a pixel of RGB(200, 0, 0) is
    // combined with white and stays as it is.
    BitBlt(image_dc.get(), 0, 0, info.bmWidth, info.bmHeight, mask_dc.get(), 0, 0, SRCAND);
    return true;
}

// The pair is set as a whole: if the second bitmap is given but cannot be converted, the first is
// dropped too. A null second bitmap is allowed, and Draw then uses the first in both states. A
// null first bitmap clears both.
void CListButton::AssignBitmaps(HBITMAP in, HBITMAP out) {
    in_ = Picture();
    out_ = Picture();
    if (!MakePicture(in, in_) || (out && !MakePicture(out, out_))) {
        in_ = Picture();
        out_ = Picture();
    }
    Repaint();
}

void CListButton::LoadBitmapsById(UINT in, UINT out) {
    // The loaded bitmaps are freed on return, which is fine because AssignBitmaps keeps copies.
    // The module comes from Create, so this call belongs after it. An id of 0 for the second means
    // none.
    kit::win::UniqueBitmap in_bitmap(
        static_cast<HBITMAP>(LoadImageW(resources_, MAKEINTRESOURCEW(in), IMAGE_BITMAP, 0, 0, 0)));
    kit::win::UniqueBitmap out_bitmap(
        out ? static_cast<HBITMAP>(LoadImageW(resources_, MAKEINTRESOURCEW(out), IMAGE_BITMAP, 0, 0, 0)) : nullptr);
    AssignBitmaps(in_bitmap.get(), out_bitmap.get());
}

// Replaces the picture for the disabled state independently of the other two; null removes it.
// Draw shows it only while use_disabled_bitmap_ is set.
void CListButton::AssignDisabledBitmap(HBITMAP bitmap) {
    MakePicture(bitmap, disabled_picture_);
    Repaint();
}

void CListButton::LoadDisabledBitmapById(UINT id) {
    kit::win::UniqueBitmap bitmap(
        static_cast<HBITMAP>(LoadImageW(resources_, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0)));
    AssignDisabledBitmap(bitmap.get());
}

void CListButton::FitToPicture() {
    // The margins go to zero even when there is no picture or window to fit. The resize itself
    // asks for no redraw.
    margin_x_ = margin_y_ = 0;
    if (!window_ || !in_) return;
    SetWindowPos(window_, nullptr, 0, 0, in_.size.cx, in_.size.cy,
                 SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOZORDER);
}

void CListButton::SetBackgrounds(COLORREF in, COLORREF out, COLORREF focus) {
    back_in_ = in;
    back_out_ = out;
    back_focus_ = focus;
    Repaint();
}

void CListButton::EnsureToolTip() {
    if (tooltip_ || !window_) return;
    tooltip_ = create_tool_tip(window_, resources_, kTipWidth);
}

void CListButton::SetTipText(const wchar_t* text) {
    if (!text || !window_) return;
    EnsureToolTip();
    if (!tooltip_) return;
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = window_;
    tool.uId = 1;
    tool.lpszText = const_cast<wchar_t*>(text);
    // This tool is a rectangle inside the window, not the window as a whole, so it needs the
    // client area when it is added. That happens on the first call, so the button should have its
    // final size by then.
    if (SendMessageW(tooltip_, TTM_GETTOOLCOUNT, 0, 0) == 0) {
        GetClientRect(window_, &tool.rect);
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tooltip_, TTM_ACTIVATE, TRUE, 0);
}

// Only marks the window as dirty. Several state changes in a row therefore lead to one painting.
void CListButton::Repaint() {
    if (window_) InvalidateRect(window_, nullptr, TRUE);
}

LRESULT CALLBACK CListButton::Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    kit::controls::CallDepth depth;
    auto* self = static_cast<CListButton*>(GetPropW(window, kSelfProperty));
    if (!self) return DefWindowProcW(window, message, wparam, lparam);
    return self->Handle(message, wparam, lparam);
}

LRESULT CListButton::Default(UINT message, WPARAM wparam, LPARAM lparam) {
    return CallWindowProcW(base_proc_, window_, message, wparam, lparam);
}

LRESULT CListButton::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
    using kit::controls::reflected;
    switch (message) {
        case reflected(WM_DRAWITEM):
            Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
            return TRUE;
        case reflected(WM_CTLCOLORBTN):
            return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        case reflected(WM_COMMAND):
            SetFocus(window_);
            return 0;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP: {
            EnsureToolTip();
            if (tooltip_) {
                // The tool has no TTF_SUBCLASS flag, so the tip depends on these relayed messages
                // for its timing.
                MSG relay{window_, message, wparam, lparam, static_cast<DWORD>(GetMessageTime()), {}};
                SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
            }
            const LRESULT result = Default(message, wparam, lparam);
            // Hover comes after the button's own handling of the move, so it sees the state that
            // handling left.
            if (message == WM_MOUSEMOVE) Hover();
            return result;
        }
        // The standard procedure answers a double click on an owner-drawn button with
        // BN_DOUBLECLICKED instead of a press, so the second of two quick clicks would be lost.
        case WM_LBUTTONDBLCLK:
            // A double click is a second press.
            return Handle(WM_LBUTTONDOWN, wparam, lparam);
        case WM_MOUSELEAVE:
            if (flat_) {
                hover_ = false;
                Repaint();
            }
            return 0;
        case WM_KILLFOCUS:
        case WM_CANCELMODE: {
            const LRESULT result = Default(message, wparam, lparam);
            EndHover();
            return result;
        }
        case WM_ACTIVATE: {
            const LRESULT result = Default(message, wparam, lparam);
            if (LOWORD(wparam) == WA_INACTIVE) EndHover();
            return result;
        }
        case WM_ENABLE: {
            const LRESULT result = Default(message, wparam, lparam);
            if (!wparam) {
                // A disabled window that kept the focus would swallow the keyboard. The focus goes
                // to the next tab stop, or to the parent when there is no other.
                HWND parent = GetParent(window_);
                if (GetFocus() == window_ && parent) {
                    HWND next = GetNextDlgTabItem(parent, window_, FALSE);
                    SetFocus(next && next != window_ ? next : parent);
                }
                hover_ = false;
                Repaint();
            }
            return result;
        }
        case WM_GETDLGCODE:
            // The owner-drawn style hides whether this is the default button, so the answer is
            // added from default_ for the dialog's handling of the Enter key.
            return Default(message, wparam, lparam) | (default_ ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        // Dialogs move the default mark by sending a new button type. It is noted in default_ and
        // replaced by BS_OWNERDRAW, since the sent type would end owner drawing: BS_DEFPUSHBUTTON
        // sets default_ and goes on as BS_OWNERDRAW.
        case BM_SETSTYLE: {
            const UINT type = static_cast<UINT>(wparam) & BS_TYPEMASK;
            if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) default_ = type == BS_DEFPUSHBUTTON;
            return Default(message, (wparam & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_OWNERDRAW, lparam);
        }
        case WM_SYSCOLORCHANGE:
            // Colours given earlier to SetBackgrounds are replaced by the system's new ones here.
            back_in_ = back_out_ = back_focus_ = GetSysColor(COLOR_BTNFACE);
            text_in_ = text_out_ = text_focus_ = GetSysColor(COLOR_BTNTEXT);
            Repaint();
            return Default(message, wparam, lparam);
        case WM_NCDESTROY: {
            // The default handling needs window_, so the handle is cleared after it; Destroy then
            // finds no window to destroy.
            const LRESULT result = Default(message, wparam, lparam);
            RemovePropW(window_, kSelfProperty);
            window_ = nullptr;
            return result;
        }
    }
    return Default(message, wparam, lparam);
}

void CListButton::EndHover() {
    if (flat_ && hover_) {
        hover_ = false;
        Repaint();
    }
}

void CListButton::Hover() {
    if (!flat_) return;
    // A mouse button pressed elsewhere and dragged over this one does not light it up. If hovering
    // had already begun, the check below still runs, so dragging out can end it.
    if ((GetKeyState(VK_LBUTTON) & 0x8000) && !hover_) return;
    POINT cursor{};
    GetCursorPos(&cursor);
    // While the button has the mouse captured, moves arrive from outside it too, so the window
    // really under the pointer is asked for.
    if (WindowFromPoint(cursor) == window_) {
        if (hover_) return;
        hover_ = true;
        Repaint();
        // A leave request is used up by one WM_MOUSELEAVE, so a new one is made each time hovering
        // starts.
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window_, 0};
        TrackMouseEvent(&track);
    } else {
        EndHover();
    }
}

// Paints from the back to the front: frame, background, edge, picture, text and focus mark. The
// pressed, focused and disabled flags are taken from the request each time, while hover_ comes
// from the mouse handling.
void CListButton::Draw(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    pressed_ = (item.itemState & ODS_SELECTED) != 0;
    focused_ = (item.itemState & ODS_FOCUS) != 0;
    disabled_ = (item.itemState & ODS_DISABLED) != 0;
    const bool in = hover_ || pressed_;
    SetBkMode(dc, TRANSPARENT);
    RECT rect = item.rcItem;
    // The black frame takes one pixel on each side, so 80 by 24 leaves 78 by 22 for the rest.
    if (!flat_ && (focused_ || default_)) {
        FrameRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&rect, -1, -1);
    }
    kit::win::UniqueBrush back(CreateSolidBrush(in ? back_in_ : focused_ ? back_focus_ : back_out_));
    FillRect(dc, &rect, back.get());
    if (!flat_) {
        if (pressed_) FrameRect(dc, &rect, GetSysColorBrush(COLOR_BTNSHADOW));
        else DrawEdge(dc, &rect, EDGE_RAISED, BF_RECT);
    }

    const Picture* picture = nullptr;
    if (disabled_ && use_disabled_bitmap_ && disabled_picture_) picture = &disabled_picture_;
    else if (out_ && (!in || (check_box_ && !pressed_))) picture = &out_;
    else if (in_) picture = &in_;
    wchar_t text[256] = {};
    GetWindowTextW(window_, text, 256);
    const bool has_text = text[0] != 0;
    const int shift = pressed_ && !check_box_ ? pressed_offset_ : 0;
    int text_left = rect.left;
    if (picture) {
        const int width = rect.right - rect.left, height = rect.bottom - rect.top;
        // With text, the picture sits at the left margin; without text, it is centred. In a
        // rectangle 100 wide from 0, unpressed, a picture of 16 with margin 4 starts at 4 and the
        // text at 24; alone it would start at 42.
        const int x = (has_text ? rect.left + margin_x_ : rect.left + (width - picture->size.cx) / 2) + shift;
        const int y = rect.top + (height - picture->size.cy) / 2 + shift;
        text_left = x + picture->size.cx + margin_x_;
        kit::win::UniqueDc memory(CreateCompatibleDC(dc));
        // These colours decide how the one-bit mask expands: white keeps the background under AND,
        // black clears it to 0. The OR that follows adds the image there, and the image's
        // blackened transparent pixels change nothing.
        SetBkColor(dc, RGB(255, 255, 255));
        SetTextColor(dc, RGB(0, 0, 0));
        {
            kit::win::SelectedObject mask(memory.get(), picture->mask.get());
            BitBlt(dc, x, y, picture->size.cx, picture->size.cy, memory.get(), 0, 0, SRCAND);
        }
        kit::win::SelectedObject image(memory.get(), picture->bitmap.get());
        BitBlt(dc, x, y, picture->size.cx, picture->size.cy, memory.get(), 0, 0, SRCPAINT);
    }
    if (has_text) {
        RECT area{text_left + shift, rect.top + shift, rect.right + shift, rect.bottom + shift};
        RECT measured = area;
        // DrawTextW has no vertical centring for wrapped text, so the text is measured first and
        // its rectangle moved. A text 40 wide in an area from 24 to 100 moves by 18 and starts at
        // 42.
        DrawTextW(dc, text, -1, &measured, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
        OffsetRect(&measured, ((area.right - area.left) - (measured.right - measured.left)) / 2,
                   ((area.bottom - area.top) - (measured.bottom - measured.top)) / 2);
        if (disabled_) {
            // Disabled text is drawn twice, a light copy one pixel down and right and then the
            // shadow colour over it, which looks engraved.
            OffsetRect(&measured, 1, 1);
            SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
            DrawTextW(dc, text, -1, &measured, DT_WORDBREAK | DT_CENTER);
            OffsetRect(&measured, -1, -1);
            SetTextColor(dc, GetSysColor(COLOR_3DSHADOW));
        } else {
            SetTextColor(dc, in ? text_in_ : focused_ ? text_focus_ : text_out_);
        }
        DrawTextW(dc, text, -1, &measured, DT_WORDBREAK | DT_CENTER);
    }
    if (focused_ && !flat_) {
        RECT focus = item.rcItem;
        // Three pixels clear the black frame of one and the raised edge of two.
        InflateRect(&focus, -3, -3);
        DrawFocusRect(dc, &focus);
    }
}

}  // namespace Controls
