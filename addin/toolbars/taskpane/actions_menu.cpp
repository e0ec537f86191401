/*
 * Paints a type box, a contact name and an arrow button, and opens a command bar supplied from
 * outside when the arrow is pressed. The setters store what draw shows, while WM_SIZE recomputes
 * the name's width and the arrow's place follows from the current bounds. A press on the arrow
 * goes from handle_message to show_popup, which draws the button sunken, waits for the popup to
 * close and raises the button again. DropdownMenu has to be set before the first press.
 */
#include "addin/toolbars/taskpane/actions_menu.h"

#include <windowsx.h>

#include "addin/core/error_handling.h"
#include "addin/toolbars/taskpane/pane_layout.h"
#include "addin/toolbars/taskpane/pane_pictures.h"
#include "addin/toolbars/taskpane/site_size.h"
#include "kit/com/bstr.h"
#include "kit/com/guard.h"
#include "kit/com/variant.h"
#include "kit/win/gdi.h"
#include "shared/runtime/error_handling.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/late_object.h"

namespace addin::taskpane {

namespace {

// The constituent parts, in the control's pixels.
constexpr RECT kTypeBox{0, 0, 25, 17};
constexpr long kNameLeft = 32;
constexpr long kNameTop = 4;
constexpr long kNameHeight = 13;
constexpr long kMenuWidth = 57;
constexpr long kMenuHeight = 17;

// The caller's align sets only the horizontal placing. DT_VCENTER works only together with
// DT_SINGLELINE, so the two belong together.
void draw_label(HDC dc, const std::wstring& text, RECT rect, COLORREF colour, UINT align) {
    kit::win::UniqueFont font = tahoma(11);
    kit::win::SelectedObject selected(dc, font.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    DrawTextW(dc, text.c_str(), -1, &rect, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

}  // namespace

CActionsMenu::CActionsMenu() { set_initial_size(254, 21); }

// Measured from the control's own origin, as mouse messages are. At the initial width of 254 the
// button runs from 197 to 254.
RECT CActionsMenu::menu_button() const {
    const long width = bounds().right;
    return RECT{width - kMenuWidth, 0, width, kMenuHeight};
}

void CActionsMenu::draw(HDC dc, const RECT& bounds) {
    FillRect(dc, &bounds, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const RECT type{bounds.left + kTypeBox.left, bounds.top + kTypeBox.top, bounds.left + kTypeBox.right,
                    bounds.top + kTypeBox.bottom};
    // A picture wins over the text: while one is set, type_ is kept but not drawn. The icon is 16
    // by 16, set 4 pixels into the 25-pixel box.
    if (picture_) {
        const RECT icon{type.left + 4, type.top, type.left + 20, type.top + 16};
        draw_picture(dc, picture_.get(), icon);
    } else {
        draw_label(dc, type_, type, RGB(0, 0, 0), DT_CENTER);
    }
    // The name box is display only: drawn as a disabled caption.
    const RECT name{bounds.left + kNameLeft, bounds.top + kNameTop, bounds.left + kNameLeft + name_width_,
                    bounds.top + kNameTop + kNameHeight};
    draw_label(dc, name_, name, GetSysColor(COLOR_GRAYTEXT), DT_LEFT);
    RECT arrow = menu_button();
    // menu_button counts from 0, while the drawing bounds may start elsewhere in the device
    // context.
    OffsetRect(&arrow, bounds.left, bounds.top);
    if (down_) DrawEdge(dc, &arrow, BDR_SUNKENOUTER, BF_RECT);
    // The arrow mark takes the right 16 pixels of the button, 238 to 254 at the initial width.
    RECT mark{arrow.right - 16, arrow.top, arrow.right, arrow.bottom};
    draw_arrow(dc, mark);
}

bool CActionsMenu::handle_message(UINT message, WPARAM, LPARAM lparam, LRESULT& result) {
    switch (message) {
        case WM_SIZE: {
            // The arrow stays at the right edge; the name takes what is left.
            const long width = name_box_width(LOWORD(lparam), kTypeBox.right - kTypeBox.left, kMenuWidth);
            // A control too narrow for a name keeps the last usable width, so name_width_ stays
            // positive.
            if (width > 0) {
                modErroHandling::subSetLastStep(L"Setting ContactNameBox widht to " + std::to_wstring(width));
                name_width_ = width;
            }
            invalidate();
            // Returns false although the size was used, so the message is still passed on for
            // further handling.
            return false;
        }
        case WM_LBUTTONDOWN: {
            const RECT arrow = menu_button();
            const POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
            if (!PtInRect(&arrow, point)) return false;
            // Comes before the popup because other code runs while it is open and could release
            // this control.
            hold_for_call();
            show_popup();
            result = 0;
            return true;
        }
        default:
            return false;
    }
}

void CActionsMenu::show_popup() {
    auto set_down = [&](bool down) {
        down_ = down;
        invalidate();
        // Paints at once instead of waiting for the next paint message, so the pressed look is on
        // the screen before ShowPopup blocks.
        if (window()) UpdateWindow(window());
    };
    try {
        set_down(true);
        RECT arrow = menu_button();
        // Two points are converted, the corners of the rectangle, from the window to the screen,
        // since ShowPopup expects screen coordinates.
        MapWindowPoints(window(), nullptr, reinterpret_cast<POINT*>(&arrow), 2);
        const Point at = popup_origin(arrow.left, arrow.top, arrow.right - arrow.left, arrow.bottom - arrow.top, 0);
        shared::LateObject(dropdown_menu_).call(L"ShowPopup", {kit::com::Variant(at.x), kit::com::Variant(at.y)});
        set_down(false);
    } catch (...) {
        // Raises the button on the failure path too, before the message appears; otherwise it
        // would stay sunken after a failed popup.
        set_down(false);
        const shared::ErrorDetails e = shared::current_error(L"ActionsMenu.MenuButton_Click");
        modErroHandling::fncGlobalErrorMessage(e.description + L" on line " + std::to_wstring(e.line));
    }
}

// Nothing drawn depends on the menu, so no change is reported; the next press uses the new one.
STDMETHODIMP CActionsMenu::putref_DropdownMenu(IDispatch* value) {
    dropdown_menu_ = kit::com::ComPtr<IDispatch>(value);
    return S_OK;
}

STDMETHODIMP CActionsMenu::put_ContactName(BSTR value) {
    return kit::com::guarded([&]() -> HRESULT {
        name_ = kit::com::to_wstring(value);
        property_changed(0x68030005);
        return S_OK;
    });
}

STDMETHODIMP CActionsMenu::put_ContactType(BSTR value) {
    return kit::com::guarded([&]() -> HRESULT {
        type_ = kit::com::to_wstring(value);
        property_changed(0x68030004);
        return S_OK;
    });
}

STDMETHODIMP CActionsMenu::putref_Picture(IPictureDisp* value) {
    // The text goes even when the new picture is null; the type box is then blank until
    // ContactType is set again.
    type_.clear();
    picture_ = kit::com::ComPtr<IPictureDisp>(value);
    property_changed(0x68030003);
    return S_OK;
}

STDMETHODIMP CActionsMenu::get_ControlName(BSTR* value) {
    return kit::com::guarded([&] { return kit::com::copy_to(ambient_display_name(), value); });
}

// Height and width are read from the bounds, but a new value goes to the client site with the
// current position, so the container carries out the change.
STDMETHODIMP CActionsMenu::get_ButtonHeight(short* value) { return get_entry_height(bounds(), value); }
STDMETHODIMP CActionsMenu::put_ButtonHeight(short value) { return put_entry_height(client_site(), position(), value); }
STDMETHODIMP CActionsMenu::get_ButtonWidth(short* value) { return get_entry_width(bounds(), value); }
STDMETHODIMP CActionsMenu::put_ButtonWidth(short value) { return put_entry_width(client_site(), position(), value); }

}  // namespace addin::taskpane
