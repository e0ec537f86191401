/*
 * Paints an icon, a caption and a hover rectangle, and turns a press and release of the left
 * button inside the control into a Click event. The property setters store a field and then report
 * the change through property_changed; draw works from those fields. Hovering is not followed
 * through mouse messages: CheckHighlight has to be called from outside, again and again, to switch
 * the rectangle on and off.
 */
#include "addin/toolbars/taskpane/action_button.h"

#include <windowsx.h>

#include <algorithm>

#include "addin/toolbars/taskpane/pane_layout.h"
#include "addin/toolbars/taskpane/pane_pictures.h"
#include "addin/toolbars/taskpane/site_size.h"
#include "kit/com/bstr.h"
#include "kit/com/guard.h"
#include "kit/win/gdi.h"

namespace addin::taskpane {

namespace {

// The constituent parts, in the button's pixels.
constexpr RECT kIcon{7, 4, 23, 20};
constexpr long kCaptionLeft = 32;
constexpr long kCaptionRightGap = 20;
// One pixel less than the initial height of 26, so the bottom row stays white between stacked
// entries.
constexpr long kHighlightHeight = 25;

}  // namespace

CActionButton::CActionButton() { set_initial_size(258, 26); }

void CActionButton::draw(HDC dc, const RECT& bounds) {
    FillRect(dc, &bounds, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (highlighted_) {
        kit::win::UniqueBrush fill(CreateSolidBrush(kHighlightFill));
        kit::win::UniqueBrush border(CreateSolidBrush(kHighlightBorder));
        RECT rect{bounds.left, bounds.top, bounds.right, std::min(bounds.bottom, bounds.top + kHighlightHeight)};
        FillRect(dc, &rect, fill.get());
        FrameRect(dc, &rect, border.get());
    }
    // kIcon is 16 by 16 pixels: 23 - 7 across and 20 - 4 down.
    const RECT icon{bounds.left + kIcon.left, bounds.top + kIcon.top, bounds.left + kIcon.right,
                    bounds.top + kIcon.bottom};
    draw_picture(dc, picture_.get(), icon);
    RECT text{bounds.left + kCaptionLeft, bounds.top + 1, bounds.right - kCaptionRightGap, bounds.top + 24};
    // Up to a width of 52 no room is left for the caption: 52 - 20 = 32, which is where it starts.
    if (text.right <= text.left) return;
    kit::win::UniqueFont font = tahoma(11);
    kit::win::SelectedObject selected(dc, font.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, disabled_ ? GetSysColor(COLOR_GRAYTEXT) : RGB(0, 0, 0));
    // DT_NOPREFIX shows an ampersand in a caption as it is instead of underlining the next letter.
    DrawTextW(dc, caption_.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

bool CActionButton::handle_message(UINT message, WPARAM, LPARAM lparam, LRESULT& result) {
    switch (message) {
        case WM_LBUTTONDOWN:
            // Noted for a disabled button too; whether it is enabled is tested at the release, so
            // the state at that moment counts.
            pressed_ = true;
            result = 0;
            return true;
        case WM_LBUTTONUP: {
            const bool was_pressed = pressed_;
            // Cleared on each release, inside or not, so one press gives at most one Click.
            pressed_ = false;
            const RECT area = bounds();
            const POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
            if (was_pressed && !disabled_ && PtInRect(&area, point)) {
                // Comes before the event because a Click handler can run any code, including code
                // that releases this control.
                hold_for_call();
                fire_event(kClickEvent);
            }
            result = 0;
            return true;
        }
        default:
            return false;
    }
}

STDMETHODIMP CActionButton::CheckHighlight() {
    return kit::com::guarded([&]() -> HRESULT {
        if (disabled_ || !window()) return S_OK;
        RECT rect{};
        POINT pointer{};
        // Both calls give screen coordinates, so the pointer and the rectangle compare directly.
        if (!GetWindowRect(window(), &rect) || !GetCursorPos(&pointer)) return S_OK;
        const bool inside = pointer_inside(rect.left, rect.top, rect.right, rect.bottom, pointer.x, pointer.y);
        // Repaints only on a change, so frequent calls do not make the button flicker.
        if (inside == highlighted_) return S_OK;
        highlighted_ = inside;
        invalidate();
        return S_OK;
    });
}

STDMETHODIMP CActionButton::putref_Picture(IPictureDisp* value) {
    picture_ = kit::com::ComPtr<IPictureDisp>(value);
    property_changed(0x68030005);
    return S_OK;
}

STDMETHODIMP CActionButton::get_caption(BSTR* value) { return kit::com::copy_to(caption_, value); }

STDMETHODIMP CActionButton::put_caption(BSTR value) {
    return kit::com::guarded([&]() -> HRESULT {
        caption_ = kit::com::to_wstring(value);
        property_changed(0x68030004);
        return S_OK;
    });
}

STDMETHODIMP CActionButton::put_enabled(VARIANT_BOOL value) {
    // Any value other than VARIANT_FALSE enables, so 1 works as well as VARIANT_TRUE, which is -1.
    disabled_ = value == VARIANT_FALSE;
    property_changed(0x68030003);
    return S_OK;
}

STDMETHODIMP CActionButton::get_enabled(VARIANT_BOOL* value) {
    if (!value) return E_POINTER;
    *value = disabled_ ? VARIANT_FALSE : VARIANT_TRUE;
    return S_OK;
}

STDMETHODIMP CActionButton::get_ControlName(BSTR* value) {
    return kit::com::guarded([&] { return kit::com::copy_to(ambient_display_name(), value); });
}

// Sizes are read from the control's own bounds but set through the client site, because in OLE the
// container decides where a control stands and how large it is.
STDMETHODIMP CActionButton::get_ButtonHeight(short* value) { return get_entry_height(bounds(), value); }
STDMETHODIMP CActionButton::put_ButtonHeight(short value) { return put_entry_height(client_site(), position(), value); }
STDMETHODIMP CActionButton::get_ButtonWidth(short* value) { return get_entry_width(bounds(), value); }
STDMETHODIMP CActionButton::put_ButtonWidth(short value) { return put_entry_width(client_site(), position(), value); }

}  // namespace addin::taskpane
