/*
 * Runs a report-style list view of users whose rows, background, sort marks and tips are drawn or
 * supplied here. Proc finds the object through a window property and passes messages to Handle,
 * which mostly does its own part and then lets the original procedure continue. EraseBackground
 * composes the picture and the loading banner in an off-screen buffer, and DrawRow copies its
 * row's background from there, so the buffer has to exist before rows are drawn. Each row's item
 * data is a user pointer, which sorting and tips hand to the owner. Scrolling, resizing and
 * sorting invalidate the whole view while it is shaded, because the picture stays fixed to the
 * client area and does not move with the rows.
 */
#include "contactsx/widgets/contact_list.h"

#include <algorithm>
#include <vector>

#include "contactsx/model/user_fields.h"
#include "contactsx/model/vocabulary.h"
#include "kit/controls/call_depth.h"
#include "kit/controls/control_base.h"

namespace Controls {
namespace {

// Set, read and removed under this one name. Proc can't find its object if the uses differ.
const wchar_t kSelfProperty[] = L"TolvoContactList";
constexpr COLORREF kSelectedFill = RGB(132, 192, 252);
constexpr COLORREF kSelectedText = RGB(255, 255, 204);
// Also caps the cell text that DrawRow reads, so longer texts are cut before they are drawn.
constexpr int kTypeAheadLimit = 1024;
const wchar_t kLoadingBanner[] = L"L O A D I N G ...  ";

RECT Client(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

std::wstring Lower(std::wstring text) {
    // Works in place and keeps the length, so prefixes and row texts lowered this way can be
    // compared character by character.
    if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

}  // namespace

CContactList::~CContactList() { Destroy(); }

bool CContactList::Create(HWND parent, const RECT& rect, UINT id, DWORD style, TCX::IMaster* master,
                          HINSTANCE resources) {
    Destroy();
    owner = master;
    // Whatever view type the caller asked for is replaced by the report view, and owner drawing is
    // forced on, since DrawRow relies on both.
    style = (style & ~LVS_TYPEMASK) | LVS_REPORT | LVS_OWNERDRAWFIXED;
    window_ = CreateWindowExW(0, WC_LISTVIEWW, L"", style, rect.left, rect.top, rect.right - rect.left,
                              rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                              resources, nullptr);
    if (!window_) return false;
    // Stored before the procedure is swapped, because Proc sends a window without the property to
    // DefWindowProcW, past the list view's own code.
    SetPropW(window_, kSelfProperty, this);
    base_proc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CContactList::Proc)));

    // The header strip: 16 pixels wide images, the top-left pixel's colour transparent.
    header_images_ = ImageList_LoadImageW(resources, MAKEINTRESOURCEW(232), 16, 0, CLR_DEFAULT, IMAGE_BITMAP,
                                          LR_CREATEDIBSECTION);
    GiveHeaderImages();
    ReadScrollPositions();
    picture_bitmap_.reset(static_cast<HBITMAP>(LoadImageW(resources, MAKEINTRESOURCEW(235), IMAGE_BITMAP, 0, 0, 0)));
    if (picture_bitmap_) {
        BITMAP info{};
        GetObjectW(picture_bitmap_.get(), sizeof info, &info);
        // Kept for EraseBackground, which aligns the picture by its size. If the bitmap did not
        // load, no picture is drawn.
        picture_size_ = SIZE{info.bmWidth, info.bmHeight};
    }

    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                               resources, nullptr);
    if (tooltip_) {
        TTTOOLINFOW tool = Tool();
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    return true;
}

// The view's one tool: its whole client area, its text asked for when it shows.
TTTOOLINFOW CContactList::Tool() const {
    TTTOOLINFOW tool{};
    // The shorter structure size is accepted by older and newer versions of the common controls
    // alike.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = window_;
    // The window and this number together identify the tool, so the update on WM_SIZE has to use
    // the same pair as the registration in Create.
    tool.uId = 1;
    tool.rect = Client(window_);
    // Makes the tip ask for its text by a notification to tool.hwnd, which arrives in Handle as
    // WM_NOTIFY and is answered by ToolTipText.
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    return tool;
}

// Order matters here. The tip goes before the view that owns it, and the original procedure
// returns before the property is removed. The header's image list is destroyed after the header
// that uses it. The picture's device context is dropped before the bitmap selected into it, since
// GDI can't delete a selected bitmap. Calling this twice does nothing more.
void CContactList::Destroy() {
    if (tooltip_) DestroyWindow(std::exchange(tooltip_, nullptr));
    if (window_) {
        HWND window = std::exchange(window_, nullptr);
        if (IsWindow(window)) {
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base_proc_));
            RemovePropW(window, kSelfProperty);
            DestroyWindow(window);
        }
    }
    if (header_images_) ImageList_Destroy(std::exchange(header_images_, nullptr));
    DropBuffers();
    picture_bitmap_.reset();
}

void CContactList::GiveHeaderImages() {
    if (HWND header = window_ ? ListView_GetHeader(window_) : nullptr; header && header_images_)
        SendMessageW(header, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(header_images_));
}

void CContactList::SetRowImages(HIMAGELIST images) {
    if (!window_) return;
    // The list view hands its small images to its header too; the header keeps the strip.
    ListView_SetImageList(window_, images, LVSIL_SMALL);
    GiveHeaderImages();
}

void CContactList::SetColours(COLORREF text, COLORREF back) {
    text_colour_ = text;
    back_colour_ = back;
    // The brush must follow the colour, as unshaded backgrounds are filled with it. Nothing is
    // repainted here; that takes a call to Redraw.
    back_brush_.reset(CreateSolidBrush(back));
}

void CContactList::Redraw(bool background_changed) {
    if (!window_) return;
    // What the buffer holds (the banner, the picture) is painted afresh.
    if (background_changed) DropBuffers();
    InvalidateRect(window_, nullptr, TRUE);
    UpdateWindow(window_);
}

int CALLBACK CContactList::SortCallback(LPARAM first, LPARAM second, LPARAM self) {
    auto* view = reinterpret_cast<CContactList*>(self);
    // Without an owner there is nothing to compare with, so all rows count as equal.
    if (!view || !view->owner) return 0;
    const int order = view->owner->CompareUsers(reinterpret_cast<const TCX::Obj::CUser*>(first),
                                                reinterpret_cast<const TCX::Obj::CUser*>(second), view->sort_column);
    // Descending order is the negated result: a comparison of -1 becomes 1, and equal rows stay
    // equal.
    return view->ascending ? order : -order;
}

void CContactList::SortByColumn(int column) {
    if (!window_) return;
    HWND header = ListView_GetHeader(window_);
    const int count = header ? Header_GetItemCount(header) : 0;
    // A column outside the header leaves both the marks and the order as they were.
    if (column < 0 || column >= count) return;
    sort_column = column;
    for (int i = 0; i < count; ++i) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        // The current format is read first, so that changing the image flags keeps the column's
        // text alignment.
        Header_GetItem(header, i, &item);
        item.mask = HDI_FORMAT | HDI_IMAGE;
        item.fmt |= HDF_BITMAP_ON_RIGHT;
        // Only the sort column shows a mark (an image flag without an image would show the
        // strip's first one).
        if (i == column) item.fmt |= HDF_IMAGE;
        else item.fmt &= ~HDF_IMAGE;
        item.iImage = i == column ? (ascending ? kAscendingImage : kDescendingImage) : -1;
        Header_SetItem(header, i, &item);
    }
    ListView_SortItems(window_, &CContactList::SortCallback, reinterpret_cast<LPARAM>(this));
    if (Shaded()) {
        // Rows carry a piece of the fixed picture. After moving they need the piece for their new
        // place.
        InvalidateRect(window_, nullptr, FALSE);
        ReadScrollPositions();
    }
}

std::wstring CContactList::TipText(int row) const {
    if (!owner || row < 0) return {};
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!ListView_GetItem(window_, &item)) return {};
    // The item data is only an address to look up here. The user is read after the owner has
    // confirmed it is loaded, so a row without a loaded user has no tip.
    const TCX::Obj::CUser* user = owner->LoadedUser(reinterpret_cast<const void*>(item.lParam));
    if (!user) return {};
    const std::wstring& name = TCX::FieldValue(*user, TCX::Words::USERNAME_FIELD);
    const std::wstring& handle = user->GetOrEmpty(TCX::Words::HANDLE);
    std::wstring text = name;
    // The handle is added only when it differs from the name: name "Ann" with handle "ann01" gives
    // "Ann (ann01 ) - " and then the translated status, while equal values give "Ann - " and the
    // status.
    if (handle != name) text += L" (" + handle + L" )";
    text += L" - " + owner->GetTranslator().Translate(user->GetOrEmpty(TCX::Words::ONLINESTATUS));
    return text;
}

LRESULT CALLBACK CContactList::Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = static_cast<CContactList*>(GetPropW(window, kSelfProperty));
    if (!self) return DefWindowProcW(window, message, wparam, lparam);
    kit::controls::CallDepth depth;
    // An exception must not leave a window procedure, so a failed message falls back to the list
    // view's own handling.
    try {
        return self->Handle(message, wparam, lparam);
    } catch (...) {
        return self->Default(message, wparam, lparam);
    }
}

LRESULT CContactList::Default(UINT message, WPARAM wparam, LPARAM lparam) {
    return CallWindowProcW(base_proc_, window_, message, wparam, lparam);
}

// A case that breaks goes on to Default after its own work, while one that returns keeps the
// message from it or has already called it. Invalidating before Default is enough, since the
// painting follows later with WM_PAINT.
LRESULT CContactList::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_ERASEBKGND:
            if (EraseBackground(reinterpret_cast<HDC>(wparam))) return 1;
            break;
        case kit::controls::reflected(WM_DRAWITEM):
            DrawRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
            return TRUE;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            // The list view updates its focus state first, because DrawRow decides on the
            // highlight by the current focus. A move to or from a child window, such as the
            // header, needs no repaint here.
            const LRESULT result = Default(message, wparam, lparam);
            HWND other = reinterpret_cast<HWND>(wparam);
            if (!other || !IsChild(window_, other)) {
                InvalidateRect(window_, nullptr, FALSE);
                UpdateWindow(window_);
            }
            return result;
        }
        case WM_CHAR:
            TypeAhead(static_cast<wchar_t>(wparam));
            break;
        case WM_KEYDOWN:
            if (Shaded() && (wparam == VK_LEFT || wparam == VK_UP || wparam == VK_RIGHT || wparam == VK_DOWN))
                InvalidateRect(window_, nullptr, FALSE);
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN: {
            LVHITTESTINFO hit{};
            // Coordinates are signed: a position left of or above the client area would otherwise
            // turn into a large positive number.
            hit.pt = POINT{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
            const int row = ListView_HitTest(window_, &hit);
            int width = 0;
            HWND header = ListView_GetHeader(window_);
            const int columns = header ? Header_GetItemCount(header) : 0;
            for (int i = 0; i < columns; ++i) width += ListView_GetColumnWidth(window_, i);
            // The column widths less the scroll offset give the right edge of the last column.
            // With columns of 120 and 80 scrolled by 30, the edge is at 170: a click on a row at x
            // = 170 is handled normally, one at 180 clears the selection like a click below the
            // rows.
            if (row >= 0 && hit.pt.x <= width - GetScrollPos(window_, SB_HORZ)) break;
            DeselectAll();
            // The list view never sees this click, so it can't select the row beside it.
            return 0;
        }
        case WM_MOUSEMOVE:
            RelayToTip(message, wparam, lparam);
            break;
        case WM_VSCROLL:
        case WM_HSCROLL:
            if (Shaded()) {
                InvalidateRect(window_, nullptr, FALSE);
                ReadScrollPositions();
            }
            break;
        case WM_MOUSEWHEEL:
            if (Shaded()) InvalidateRect(window_, nullptr, FALSE);
            break;
        case WM_SIZE:
            if (Shaded()) {
                // The buffer has the old client size. The next erase builds one that fits.
                DropBuffers();
                InvalidateRect(window_, nullptr, FALSE);
                ReadScrollPositions();
            }
            if (tooltip_) {
                TTTOOLINFOW tool = Tool();
                // The tool's rectangle is fixed when registered and does not follow the window by
                // itself.
                SendMessageW(tooltip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
            }
            break;
        case WM_CAPTURECHANGED:
            if (Shaded()) {
                const int v = scroll_v_, h = scroll_h_;
                ReadScrollPositions();
                // Repaints only if the view scrolled since the positions were last stored, for
                // example during a drag that has just ended.
                if (v != scroll_v_ || h != scroll_h_) InvalidateRect(window_, nullptr, TRUE);
            }
            break;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lparam);
            if (tooltip_ && header->hwndFrom == tooltip_ && ToolTipText(header)) return 0;
            // Changing a column's width shifts the cells to its right, so the shaded rows are
            // repainted over the right part of the picture.
            if ((header->code == HDN_ITEMCHANGINGW || header->code == HDN_DIVIDERDBLCLICKW) && Shaded())
                InvalidateRect(window_, nullptr, FALSE);
            break;
        }
        case WM_WINDOWPOSCHANGING:
        case WM_WINDOWPOSCHANGED:
            // Passes over the list view's own handling of these two messages. DefWindowProcW still
            // sends WM_SIZE after a change of size, so the resize case runs.
            return DefWindowProcW(window_, message, wparam, lparam);
        case WM_NCDESTROY: {
            // The last message of a window destroyed by someone else, such as its parent; Destroy
            // has taken Proc out before it destroys. Default still needs window_, so the members
            // are cleared after it. The tip is an owned window that goes together with its owner,
            // so its handle is just forgotten.
            HWND window = window_;
            const LRESULT result = Default(message, wparam, lparam);
            RemovePropW(window, kSelfProperty);
            window_ = nullptr;
            tooltip_ = nullptr;
            return result;
        }
    }
    return Default(message, wparam, lparam);
}

bool CContactList::EraseBackground(HDC dc) {
    const RECT client = Client(window_);
    const int width = client.right, height = client.bottom;
    // The buffer is made on the first erase and again after DropBuffers, even for an unshaded
    // view, because DrawRow draws nothing without it.
    if (!buffer_bitmap_ || !buffer_dc_) {
        buffer_dc_.reset();
        // Made from the window's device context, as a fresh memory context would give a monochrome
        // bitmap. At least one pixel is requested so that an empty client area still gets a
        // bitmap.
        buffer_bitmap_.reset(CreateCompatibleBitmap(dc, std::max(width, 1), std::max(height, 1)));
        buffer_dc_.reset(CreateCompatibleDC(dc));
        if (!buffer_bitmap_ || !buffer_dc_) {
            buffer_dc_.reset();
            buffer_bitmap_.reset();
            // The half-built pair is dropped and the list view erases its background itself.
            return false;
        }
        SelectObject(buffer_dc_.get(), buffer_bitmap_.get());
        PatBlt(buffer_dc_.get(), 0, 0, width, height, WHITENESS);
    }
    if (picture && !picture_dc_ && picture_bitmap_) {
        picture_dc_.reset(CreateCompatibleDC(dc));
        if (picture_dc_) SelectObject(picture_dc_.get(), picture_bitmap_.get());
    }
    if (!Shaded()) {
        FillRect(dc, &client, back_brush_.get());
        return true;
    }
    if (picture && picture_dc_) {
        // Aligned to the bottom-right corner: a smaller picture sits in it, a larger one
        // shows its right and bottom part.
        const int x = picture_size_.cx < width ? width - picture_size_.cx : 0;
        const int y = picture_size_.cy < height ? height - picture_size_.cy : 0;
        const int source_x = picture_size_.cx < width ? 0 : picture_size_.cx - width;
        const int source_y = picture_size_.cy < height ? 0 : picture_size_.cy - height;
        BitBlt(buffer_dc_.get(), x, y, std::min<int>(width, picture_size_.cx), std::min<int>(height, picture_size_.cy),
               picture_dc_.get(), source_x, source_y, SRCCOPY);
    }
    if (loading) {
        SetBkMode(buffer_dc_.get(), TRANSPARENT);
        kit::win::SelectedObject font(buffer_dc_.get(), GetStockObject(SYSTEM_FONT));
        SetTextColor(buffer_dc_.get(), GetSysColor(COLOR_ACTIVECAPTION));
        RECT banner{0, height / 2, width, height};
        DrawTextW(buffer_dc_.get(), kLoadingBanner, 18, &banner, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // The finished background reaches the screen in a single copy, which avoids flicker between
    // picture and banner.
    BitBlt(dc, 0, 0, width, height, buffer_dc_.get(), 0, 0, SRCCOPY);
    return true;
}

void CContactList::DrawRow(const DRAWITEMSTRUCT& draw) {
    if (!buffer_dc_ || static_cast<int>(draw.itemID) < 0) return;
    HDC dc = draw.hDC;
    const int row = static_cast<int>(draw.itemID);
    // Everything set below, including the clipping, is undone by RestoreDC at the end, as the
    // context belongs to the caller.
    const int saved = SaveDC(dc);

    LVITEMW item{};
    item.mask = LVIF_IMAGE | LVIF_STATE;
    item.iItem = row;
    item.stateMask = 0xFFFF;
    ListView_GetItem(window_, &item);
    const bool focused = GetFocus() == window_;
    const bool always = (GetWindowLongW(window_, GWL_STYLE) & LVS_SHOWSELALWAYS) != 0;
    // A drop target is always highlighted. A selected row is highlighted while the view has the
    // focus, or at any time with LVS_SHOWSELALWAYS.
    const bool highlighted =
        (item.state & LVIS_DROPHILITED) || ((item.state & LVIS_SELECTED) && (focused || always));

    RECT bounds{}, label{}, icon{};
    ListView_GetItemRect(window_, row, &bounds, LVIR_BOUNDS);
    ListView_GetItemRect(window_, row, &label, LVIR_LABEL);
    ListView_GetItemRect(window_, row, &icon, LVIR_ICON);
    wchar_t text[kTypeAheadLimit + 1] = {};
    ListView_GetItemText(window_, row, 0, text, kTypeAheadLimit);
    SIZE blank{};
    GetTextExtentPoint32W(dc, L" ", 1, &blank);
    // Scales with the font: a blank of 3 pixels gives 6 on both sides of a cell, while the first
    // column's label starts after 3.
    const int margin = blank.cx * 2;

    if (highlighted) {
        SetTextColor(dc, text_colour_);
        SetBkColor(dc, kSelectedText);
        kit::win::UniqueBrush fill(CreateSolidBrush(kSelectedFill));
        FillRect(dc, &bounds, fill.get());
    } else if (Shaded()) {
        // Source and target coordinates are the same, so the row's piece of the picture joins its
        // surroundings without a seam.
        BitBlt(dc, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, buffer_dc_.get(),
               bounds.left, bounds.top, SRCCOPY);
    } else {
        FillRect(dc, &bounds, back_brush_.get());
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text_colour_);

    const int first_width = ListView_GetColumnWidth(window_, 0);
    // Keeps the images and the label inside the first column. The label is drawn with DT_NOCLIP
    // and depends on this.
    IntersectClipRect(dc, bounds.left, bounds.top, bounds.left + first_width, bounds.bottom);
    // The state image sits one-based in bits 12 to 15, with 0 for none: 0x2000 gives 2, which is
    // image 1 of the list.
    const UINT state_image = (item.state & LVIS_STATEIMAGEMASK) >> 12;
    if (state_image) {
        if (HIMAGELIST states = ListView_GetImageList(window_, LVSIL_STATE))
            ImageList_Draw(states, static_cast<int>(state_image) - 1, dc, bounds.left, bounds.top, ILD_TRANSPARENT);
    }
    if (HIMAGELIST small = ListView_GetImageList(window_, LVSIL_SMALL))
        ImageList_Draw(small, item.iImage, dc, icon.left, icon.top, ILD_TRANSPARENT);
    RECT label_text = label;
    label_text.left += margin / 2;
    label_text.right -= margin;
    DrawTextW(dc, text, -1, &label_text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP | DT_END_ELLIPSIS);

    // IntersectClipRect can only shrink a region, so the first column's clip is removed before the
    // whole row is opened for the other columns.
    SelectClipRgn(dc, nullptr);
    IntersectClipRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
    RECT cell = bounds;
    cell.right = bounds.left + first_width;
    for (int column = 1;; ++column) {
        LVCOLUMNW info{};
        info.mask = LVCF_FMT | LVCF_WIDTH;
        // The loop has no count of its own; it ends at the first column the view does not have.
        if (!ListView_GetColumn(window_, column, &info)) break;
        // Moved on before the empty-text check, so an empty cell still takes its width. With
        // widths 100, 80 and 60 from x = 0, column 1 covers 100 to 180 and column 2 covers 180 to
        // 240.
        cell.left = cell.right;
        cell.right = cell.left + info.cx;
        wchar_t cell_text[kTypeAheadLimit + 1] = {};
        ListView_GetItemText(window_, row, column, cell_text, kTypeAheadLimit);
        if (!cell_text[0]) continue;
        UINT align = DT_LEFT;
        // The format holds other flags besides the alignment, so it is masked before comparing.
        if ((info.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) align = DT_RIGHT;
        else if ((info.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) align = DT_CENTER;
        RECT text_rect{cell.left + margin, cell.top, cell.right - margin, cell.bottom};
        DrawTextW(dc, cell_text, -1, &text_rect, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    RestoreDC(dc, saved);
}

std::wstring CContactList::LowerRowText(int row) const {
    wchar_t text[kTypeAheadLimit + 1] = {};
    ListView_GetItemText(window_, row, 1, text, kTypeAheadLimit + 1);
    return Lower(text);
}

// The first row in [from, to) whose second column, lower-cased, starts with the prefix.
int CContactList::FindPrefix(int from, int to) const {
    for (int row = from; row < to; ++row) {
        const std::wstring text = LowerRowText(row);
        // A text shorter than the prefix does not match, because compare then sees different
        // lengths.
        if (!text.empty() && text.compare(0, prefix_.size(), prefix_) == 0) return row;
    }
    return -1;
}

void CContactList::TypeAhead(wchar_t character) {
    if (character == L'\r' && owner) owner->OnEnterKey(SelectedCount());
    if (character == 0x1B && owner) owner->OnEscapeKey(SelectedCount());
    // Checked after the owner's key handlers, which may have destroyed the view.
    if (!window_) return;
    const int count = ListView_GetItemCount(window_);
    prefix_ = Lower(prefix_ + character);
    // The longer prefix is searched from the top: after "a" has found "anna", adding "l" can move
    // on to "alex" anywhere in the list.
    int found = FindPrefix(0, count);
    if (found < 0) {
        // When the longer prefix matches nothing, the search restarts with the new character
        // alone, behind the last row found this way, and wraps around. With last_match_ at 0, rows
        // 1 onwards are tried first and then row 0, so repeating a letter steps through its rows.
        // A failure stores -1, which makes the next restart begin at row 0. The minimum keeps the
        // range valid if the list has become shorter.
        prefix_ = Lower(std::wstring(1, character));
        found = FindPrefix(last_match_ + 1, count);
        if (found < 0) found = FindPrefix(0, std::min(last_match_ + 1, count));
        last_match_ = found;
    }
    if (found >= 0) {
        // Clearing first leaves the found row as the only selected one. Without a match the
        // selection stays.
        DeselectAll();
        ListView_SetItemState(window_, found, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(window_, found, FALSE);
    }
    if (Shaded()) {
        InvalidateRect(window_, nullptr, FALSE);
        ReadScrollPositions();
    }
}

// Index -1 addresses all rows at once.
void CContactList::DeselectAll() { ListView_SetItemState(window_, -1, 0, LVIS_SELECTED); }

int CContactList::SelectedCount() const { return window_ ? static_cast<int>(ListView_GetSelectedCount(window_)) : 0; }

// The stored pair is what WM_CAPTURECHANGED compares with to notice scrolling.
void CContactList::ReadScrollPositions() {
    scroll_v_ = GetScrollPos(window_, SB_VERT);
    scroll_h_ = GetScrollPos(window_, SB_HORZ);
}

void CContactList::DropBuffers() {
    // Contexts go before the bitmap selected into them, which GDI could not delete otherwise.
    // EraseBackground builds everything again, and DrawRow draws nothing until then.
    buffer_dc_.reset();
    buffer_bitmap_.reset();
    picture_dc_.reset();
}

void CContactList::RelayToTip(UINT message, WPARAM wparam, LPARAM lparam) {
    if (!tooltip_) return;
    MSG msg{window_, message, wparam, lparam, GetMessageTime(), {}};
    SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    LVHITTESTINFO hit{};
    hit.pt = POINT{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    const int row = ListView_HitTest(window_, &hit);
    // The whole client area is one tool, so the tip would not notice a move from row to row. It is
    // hidden by hand when the row changes, and the next one asks for its text anew.
    if (row != tip_row_) {
        tip_row_ = row;
        SendMessageW(tooltip_, TTM_POP, 0, 0);
        SendMessageW(tooltip_, TTM_UPDATE, 0, 0);
    }
}

bool CContactList::ToolTipText(NMHDR* header) {
    if (header->code != TTN_GETDISPINFOW && header->code != TTN_GETDISPINFOA) return false;
    // The row under the mouse; the view itself as a tool is not answered.
    POINT point{};
    // The notification carries no mouse position, so the cursor is read and converted to client
    // coordinates.
    GetCursorPos(&point);
    ScreenToClient(window_, &point);
    LVHITTESTINFO hit{};
    hit.pt = point;
    const int row = ListView_HitTest(window_, &hit);
    const std::wstring text = row >= 0 ? TipText(row) : std::wstring();
    // Strictly smaller leaves room for the terminator, which the copy below includes. A longer
    // text gives an empty tip, not a cut one.
    const bool fits = !text.empty() && text.size() < static_cast<size_t>(kTipBufferSize);
    if (header->code == TTN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
        info->lpszText = info->szText;
        info->szText[0] = 0;
        if (fits) std::copy(text.c_str(), text.c_str() + text.size() + 1, info->szText);
        return true;
    }
    // The ANSI form: converted with the buffer's size as the limit; a text that does not fit
    // in the code page's bytes shows no tip.
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
    info->lpszText = info->szText;
    info->szText[0] = 0;
    if (fits &&
        WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, info->szText, kTipBufferSize, nullptr, nullptr) == 0)
        info->szText[0] = 0;
    return true;
}

}  // namespace Controls
