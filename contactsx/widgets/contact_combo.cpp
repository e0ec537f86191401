/*
 * Wraps a system combo box by swapping its window procedure for Proc, which finds the object in
 * the window's data slot and hands each message to Handle. Handle answers the drawing, measuring
 * and colour requests that the parent reflects back, turns typed characters into a prefix search,
 * and lets the rest fall through Default to the original procedure. Texts and image indices live
 * in the box itself, so painting and searching read them back through Count and ItemText. Create
 * has to succeed before items can be added.
 */
#include "contactsx/widgets/contact_combo.h"

#include <algorithm>
#include <vector>

#include "kit/controls/call_depth.h"
#include "kit/controls/control_base.h"

namespace Controls {
namespace {

constexpr int kTextMargin = 1;
// Added after the icon's width. With an item starting at x = 0 and 16-pixel icons, the text begins
// at 1 + 16 + 3 = 20.
constexpr int kIconGap = 3;

}  // namespace

CContactCombo::CContactCombo() : type_ahead_(&LowerAsciiLetters) {}

CContactCombo::~CContactCombo() { Destroy(); }

bool CContactCombo::Create(HWND parent, const RECT& rect, UINT id, DWORD style, HINSTANCE module) {
    // A second call replaces the first window, so one object holds at most one box.
    Destroy();
    window_ = CreateWindowExW(0, WC_COMBOBOXW, L"", style, rect.left, rect.top, rect.right - rect.left,
                              rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                              module, nullptr);
    if (!window_) return false;
    // The box's own data slot holds the object: it is read on every message, and a window
    // property would cost a round trip to the window server each time.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Swapped in after the data slot is filled, so Proc finds the object from its first message
    // on. Messages sent during creation reach the standard procedure alone.
    base_proc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CContactCombo::Proc)));
    return true;
}

void CContactCombo::Destroy() {
    if (!window_) return;
    // The member is cleared before the window goes, which makes a repeated call harmless. IsWindow
    // covers a box that its parent has already destroyed. The original procedure goes back in
    // before the slot is emptied, so the messages of destruction don't pass through this object.
    HWND window = std::exchange(window_, nullptr);
    if (IsWindow(window)) {
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base_proc_));
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
}

int CContactCombo::AddItem(const std::wstring& text, int image) {
    if (!window_) return -1;
    const LRESULT index = Default(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // CB_ERR (-1) and CB_ERRSPACE (-2) are both reported as -1. Otherwise the index is where the
    // box put the item, which in a sorted box need not be the end.
    if (index < 0) return -1;
    Default(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(image));
    return static_cast<int>(index);
}

void CContactCombo::SetItemImage(int index, int image) {
    if (!window_ || index < 0) return;
    SendMessageW(window_, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(image));
}

void CContactCombo::Clear() {
    if (window_) SendMessageW(window_, CB_RESETCONTENT, 0, 0);
}

int CContactCombo::Count() const {
    return window_ ? static_cast<int>(SendMessageW(window_, CB_GETCOUNT, 0, 0)) : 0;
}

int CContactCombo::Selection() const {
    return window_ ? static_cast<int>(SendMessageW(window_, CB_GETCURSEL, 0, 0)) : -1;
}

bool CContactCombo::Select(int index) {
    if (!window_) return false;
    const LRESULT result = SendMessageW(window_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL answers CB_ERR both for a bad index and for a cleared selection, so a negative
    // index counts as success whatever the result.
    return index < 0 || result != CB_ERR;
}

std::wstring CContactCombo::ItemText(int index) const {
    const LRESULT length = SendMessageW(window_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0) return {};
    // CB_GETLBTEXTLEN leaves out the terminator that CB_GETLBTEXT writes: a text of 4 characters
    // needs a buffer of 5.
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied =
        SendMessageW(window_, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    if (copied <= 0) return {};
    return std::wstring(buffer.data(), std::min(static_cast<size_t>(copied), static_cast<size_t>(length)));
}

LRESULT CALLBACK CContactCombo::Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = reinterpret_cast<CContactCombo*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wparam, lparam);
    kit::controls::CallDepth depth;
    // C++ exceptions must not travel through the system's callback frames. A message whose
    // handling throws gets the standard treatment instead.
    try {
        return self->Handle(message, wparam, lparam);
    } catch (...) {
        return self->Default(message, wparam, lparam);
    }
}

// Needs a live window_ and the saved procedure. Calling that procedure directly goes past Handle,
// so a message sent this way is not intercepted again.
LRESULT CContactCombo::Default(UINT message, WPARAM wparam, LPARAM lparam) {
    return CallWindowProcW(base_proc_, window_, message, wparam, lparam);
}

LRESULT CContactCombo::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case kit::controls::reflected(WM_DRAWITEM):
            DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
            return TRUE;
        case kit::controls::reflected(WM_MEASUREITEM):
            MeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lparam));
            return TRUE;
        case kit::controls::reflected(WM_CTLCOLOREDIT): {
            HDC dc = reinterpret_cast<HDC>(wparam);
            SetTextColor(dc, text_colour);
            SetBkColor(dc, back_colour);
            // The system paints with this brush but does not take it over, so back_brush must stay
            // alive while the box is in use.
            return reinterpret_cast<LRESULT>(back_brush.get());
        }
        case WM_CHAR:
            TypeAhead(static_cast<wchar_t>(wparam));
            // The character stops here. Passed on, it would also start the box's built-in search,
            // which could move the selection a second time.
            return 0;
        case WM_SETFONT:
            // Forgetting the font makes MeasureItem measure again for a non-null font, even if its
            // handle has the same value as the earlier one.
            measured_font_ = nullptr;
            break;
    }
    return Default(message, wparam, lparam);
}

void CContactCombo::MeasureItem(MEASUREITEMSTRUCT& item) {
    // Item -1 is the selection field, whose proposed height is kept.
    if (item.itemID == static_cast<UINT>(-1)) return;
    // One line of text in the window's font, whatever its characters.
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(window_, WM_GETFONT, 0, 0));
    if (!line_height_ || font != measured_font_) {
        HDC dc = GetDC(window_);
        if (!dc) return;
        HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(window_, dc);
        line_height_ = metrics.tmHeight;
        measured_font_ = font;
    }
    // A 13-pixel line gives 16 and a 20-pixel line stays 20, so the small icons are not cut off.
    item.itemHeight = static_cast<UINT>(std::max(line_height_, kMinimumItemHeight));
}

void CContactCombo::DrawItem(const DRAWITEMSTRUCT& item) const {
    const int count = Count();
    const int index = static_cast<int>(item.itemID);
    // Nothing for an empty list, the empty selection field and any index the box does not hold.
    if (count <= 0 || index < 0 || index >= count) return;
    const std::wstring text = ItemText(index);
    HDC dc = item.hDC;
    // The device context belongs to the caller, so both colours are put back at the end.
    const COLORREF saved_text = GetTextColor(dc), saved_back = GetBkColor(dc);
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    RECT area = item.rcItem;
    if (selected) {
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
        FillRect(dc, &area, GetSysColorBrush(COLOR_HIGHLIGHT));
    } else {
        SetBkColor(dc, back_colour);
        kit::win::UniqueBrush back(CreateSolidBrush(back_colour));
        FillRect(dc, &area, back.get());
    }
    RECT text_area = area;
    text_area.left += kTextMargin;
    text_area.right -= kTextMargin;
    if (images) {
        const int image = static_cast<int>(item.itemData);
        if (image != -1) {
            // ImageList_GetIcon creates a new icon on each call. The wrapper destroys it after
            // drawing.
            kit::win::UniqueIcon icon(ImageList_GetIcon(images, image, ILD_NORMAL));
            if (icon) DrawIconEx(dc, text_area.left, text_area.top, icon.get(), 0, 0, 0, nullptr, DI_NORMAL);
        }
        int width = 0, height = 0;
        ImageList_GetIconSize(images, &width, &height);
        // The icon's space is kept even for an item with image -1, so all texts line up.
        text_area.left += width + kIconGap;
    }
    // Black text keeps the highlight text colour on a selected item.
    if (!(selected && text_colour == 0)) SetTextColor(dc, text_colour);
    // DT_NOPREFIX shows an ampersand in a name as it is instead of underlining the next character.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &text_area,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    SetTextColor(dc, saved_text);
    SetBkColor(dc, saved_back);
}

void CContactCombo::TypeAhead(wchar_t character) {
    // The search state stays in type_ahead_, while the texts are read from the box on demand
    // through the callback. A negative result leaves the selection alone.
    const int found = type_ahead_.Type(character, Count(), [this](int index, const std::wstring& prefix) {
        return StartsWithLowered(ItemText(index), prefix);
    });
    // CB_SETCURSEL sends no selection-change notification.
    if (found >= 0) SendMessageW(window_, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

}  // namespace Controls
