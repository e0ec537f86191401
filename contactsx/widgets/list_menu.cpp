/*
 * Builds popup menus whose items the program draws itself. An append stores a heap record in
 * items_ and hands its address to Windows as the item's data. While the menu is shown, OwnerDraw
 * takes the measure and draw requests, finds the menu object in the process-wide map filled by the
 * constructor, and calls Measure or Draw, which read the record back through that address. Draw
 * then picks the flat or the classic look. The records must therefore outlive the menu items, and
 * the destructor's order of steps keeps it so.
 */
#include "contactsx/widgets/list_menu.h"

#include <algorithm>
#include <unordered_map>

#include "kit/win/gdi.h"
#include "kit/win/registry.h"

namespace Controls {
namespace {

// Every menu object by its handle, and the handles of the submenus made by the appends.
std::unordered_map<HMENU, CListMenu*>& Menus() {
    // Built on the first call, so a menu object can register itself even during static
    // initialisation. The pointers own nothing; constructor and destructor keep the map in step
    // with the living objects.
    static std::unordered_map<HMENU, CListMenu*> menus;
    return menus;
}
std::vector<HMENU>& Submenus() {
    static std::vector<HMENU> submenus;
    return submenus;
}

bool EndsWithNoCase(const std::wstring& text, const std::wstring& end) {
    // Without this test the start offset below would wrap around for a text shorter than the
    // ending.
    if (text.size() < end.size()) return false;
    // The ordinal comparison ignores case without depending on the user's locale.
    return CompareStringOrdinal(text.c_str() + text.size() - end.size(), static_cast<int>(end.size()), end.c_str(),
                                static_cast<int>(end.size()), TRUE) == CSTR_EQUAL;
}

void Fill(HDC dc, const RECT& rect, COLORREF colour) {
    kit::win::UniqueBrush brush(CreateSolidBrush(colour));
    FillRect(dc, &rect, brush.get());
}
void Frame(HDC dc, const RECT& rect, COLORREF colour) {
    // FrameRect draws a one-pixel border inside the rectangle, so a frame in the fill's colour
    // leaves the size of the area unchanged.
    kit::win::UniqueBrush brush(CreateSolidBrush(colour));
    FrameRect(dc, &rect, brush.get());
}

// Seven one-pixel strokes forming a 7 x 5 check mark with its top-left at (x, y).
void Tick(HDC dc, int x, int y, COLORREF colour) {
    // Top row of the stroke in each column; a stroke is three pixels high. Column 2 covers rows 4
    // to 6, the lowest point, and column 6 covers rows 0 to 2.
    const int tops[7] = {2, 3, 4, 3, 2, 1, 0};
    kit::win::UniqueBrush brush(CreateSolidBrush(colour));
    for (int i = 0; i < 7; ++i) {
        RECT stroke{x + i, y + tops[i], x + i + 1, y + tops[i] + 3};
        FillRect(dc, &stroke, brush.get());
    }
}
int MenuBarHeight() { return GetSystemMetrics(SM_CYMENU); }
bool XpClassic() { return WindowsVersionCode() == 7 && IsClassicTheme(); }

}  // namespace

// A factor of 0 or less, or above 1, returns the colour unchanged; 1 gives white. Results are cut
// to whole numbers: channel 100 with factor 0.3 gives 100 + 46.5, stored as 146.
COLORREF BlendToWhite(COLORREF colour, double f) {
    if (f <= 0 || f > 1) return colour;
    auto channel = [f](int c) { return static_cast<int>(c + f * (255 - c)); };
    return RGB(channel(GetRValue(colour)), channel(GetGValue(colour)), channel(GetBValue(colour)));
}

// Same limits as BlendToWhite, with 1 giving black. Channel 255 with factor 0.02 gives 249.9,
// stored as 249.
COLORREF BlendToBlack(COLORREF colour, double f) {
    if (f <= 0 || f > 1) return colour;
    auto channel = [f](int c) { return static_cast<int>(c - f * c); };
    return RGB(channel(GetRValue(colour)), channel(GetGValue(colour)), channel(GetBValue(colour)));
}

int WindowsVersionCode(const OSVERSIONINFOW& v) {
    if (v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
        if (v.dwMajorVersion < 4) return 0;
        if (v.dwMajorVersion == 4 && v.dwMinorVersion == 10) return 3;
        if (v.dwMajorVersion == 4 && v.dwMinorVersion == 90) return 4;
        return 2;
    }
    if (v.dwMajorVersion == 4) return 5;
    if (v.dwMajorVersion == 5 && v.dwMinorVersion == 0) return 6;
    if (v.dwMajorVersion == 5 && v.dwMinorVersion == 1) return 7;
    return 1;
}

int WindowsVersionCode() {
    OSVERSIONINFOW version{};
    // GetVersionExW fails unless the structure's size is filled in first.
    version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // A failed query counts as 1, the same answer as for an unrecognised NT version.
    if (!GetVersionExW(&version)) return 1;
#pragma GCC diagnostic pop
    return WindowsVersionCode(version);
}

bool IsClassicTheme() {
    // The lambda runs at the first call and its answer stays for the life of the process, so a
    // theme changed later is not noticed. A missing key or value means not classic. Testing the
    // end of the value makes the folder in front of the file name irrelevant.
    static const bool classic = [] {
        kit::win::UniqueHKey key = kit::win::open_key(HKEY_CURRENT_USER, L"Software\\Microsoft\\Plus!\\Themes\\Current");
        if (!key) return false;
        const auto value = kit::win::get_string(key.get(), L"");
        return value && EndsWithNoCase(*value, L"Windows Classic.theme");
    }();
    return classic;
}

CListMenuData::~CListMenuData() {
    // The list was made for this record by AppendIconItem; the caller's own image list is not
    // stored here and stays the caller's.
    if (images) ImageList_Destroy(images);
}

CListMenu::CListMenu() : menu_(CreatePopupMenu()), arrow_(LoadCursorW(nullptr, IDC_ARROW)) {
    // Registration is what lets FromHandle and OwnerDraw find the object. If the menu could not be
    // created nothing is registered, and later appends return FALSE.
    if (menu_) Menus()[menu_] = this;
}

CListMenu::~CListMenu() {
    auto& submenus = Submenus();
    // Removes every occurrence of the handle, since a submenu appended twice is listed twice.
    auto forget = [&](HMENU handle) { submenus.erase(std::remove(submenus.begin(), submenus.end(), handle), submenus.end()); };
    forget(menu_);
    for (HMENU handle : submenus_) forget(handle);
    // The children destroy their own menu handles here, while this menu's items still refer to
    // them; the loop below then takes those items out.
    children_.clear();
    Menus().erase(menu_);
    // The submenus went with their objects; the parent's items must no longer name them.
    while (menu_ && GetMenuItemCount(menu_) > 0) RemoveMenu(menu_, 0, MF_BYPOSITION);
    // DestroyMenu also destroys submenus still attached. RemoveMenu only detaches them, so the
    // emptied menu can go without destroying a child's handle a second time. The records are
    // released after this, when no item points to them any more.
    if (menu_) DestroyMenu(menu_);
    items_.clear();
}

CListMenu* CListMenu::FromHandle(HMENU menu) {
    // A lookup with find leaves the map unchanged for unknown handles, where the index operator
    // would insert an empty entry.
    const auto found = Menus().find(menu);
    return found == Menus().end() ? nullptr : found->second;
}

// The icon on a button-face square, then its faded, shadow and grey copies, each made from
// the pixels that are not the background.
HIMAGELIST CListMenu::DerivedImages(HIMAGELIST source, int image) {
    const int size = kIconSize;
    // The image positions matter to DrawFlat: 0 is the icon, 1 the faded, 2 the shadow and 3 the
    // grey copy.
    HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 4, 0);
    if (!list) return nullptr;
    const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
    HDC screen = GetDC(nullptr);
    kit::win::UniqueDc dc(CreateCompatibleDC(screen));
    kit::win::UniqueBitmap bitmap(CreateCompatibleBitmap(screen, size, size));
    ReleaseDC(nullptr, screen);
    // The empty list is still returned; AppendIconItem sees a count of 0 and leaves the item
    // without an icon.
    if (!dc || !bitmap) return list;
    const RECT square{0, 0, size, size};
    {
        // The inner scope takes the bitmap out of the device context before it is added to the
        // list and copied, because those calls need a bitmap that is not selected.
        kit::win::SelectedObject selected(dc.get(), bitmap.get());
        Fill(dc.get(), square, face);
        ImageList_Draw(source, image, dc.get(), 0, 0, ILD_TRANSPARENT);
    }
    // Pixels of the button-face colour become the transparent ones, including any pixel of the
    // icon itself that has exactly this colour.
    ImageList_AddMasked(list, bitmap.get(), face);
    for (int copy = 1; copy <= 3; ++copy) {
        kit::win::UniqueBitmap derived(static_cast<HBITMAP>(CopyImage(bitmap.get(), IMAGE_BITMAP, 0, 0, 0)));
        if (!derived) continue;
        {
            kit::win::SelectedObject selected(dc.get(), derived.get());
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const COLORREF pixel = GetPixel(dc.get(), x, y);
                    if (pixel == face) continue;
                    // Copy 2 keeps this value, which makes it a one-colour silhouette; copies 1
                    // and 3 replace it below.
                    COLORREF result = shadow;
                    if (copy == 1) result = BlendToWhite(pixel, 0.3);
                    if (copy == 3) {
                        // The mean of the three channels, from 0 to 1, lightens the shadow colour.
                        // Pure red gives 1/3, so a shadow channel of 128 becomes 170. Black keeps
                        // the shadow colour and white becomes white.
                        const double brightness = (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel)) / 3.0 / 255.0;
                        result = BlendToWhite(shadow, brightness);
                    }
                    SetPixel(dc.get(), x, y, result);
                }
            }
        }
        ImageList_AddMasked(list, derived.get(), face);
    }
    return list;
}

BOOL CListMenu::AppendItem(const std::wstring& text, UINT flags, UINT_PTR command) {
    return AppendIconItem(text, flags, command, nullptr, -1);
}

BOOL CListMenu::AppendIconItem(const std::wstring& text, UINT flags, UINT_PTR command, HIMAGELIST images, int image) {
    if (!menu_) return FALSE;
    // Command 0 means a separator, and the other flags are dropped with it. MF_POPUP goes too, so
    // the submenu branches below are not entered with a null handle.
    if (command == 0) flags = (flags & MF_BYPOSITION) | MF_SEPARATOR | MF_OWNERDRAW;
    else flags |= MF_OWNERDRAW;
    auto data = std::make_unique<CListMenuData>();
    data->text = text;
    data->flags = flags;
    data->command = command;
    if (images && image >= 0 && command != 0) {
        // Windows XP with the classic theme draws the icon itself: no derived images.
        if (XpClassic()) {
            data->images = ImageList_Create(kIconSize, kIconSize, ILC_COLOR32 | ILC_MASK, 1, 0);
            if (data->images) {
                // The icon is a new copy that must be destroyed here; the image list keeps its
                // own.
                HICON icon = ImageList_GetIcon(images, image, ILD_NORMAL);
                if (icon) {
                    ImageList_AddIcon(data->images, icon);
                    DestroyIcon(icon);
                }
            }
        } else {
            data->images = DerivedImages(images, image);
        }
        // The marker stays -1 when no image could be made, and both looks test it before drawing,
        // so such an item shows as plain text.
        if (data->images && ImageList_GetImageCount(data->images) > 0) {
            data->image_index = 0;
            data->icon_marker = 0;
        }
    }
    if (flags & MF_POPUP) {
        // For a popup item the command value carries the submenu's handle. Noting it gives no
        // ownership; the destructor uses the note to take the handle out of the shared list.
        const HMENU submenu = reinterpret_cast<HMENU>(command);
        submenus_.push_back(submenu);
        Submenus().push_back(submenu);
    }
    // The address is taken before the move empties the pointer. It stays valid when items_ grows,
    // because the vector moves the owning pointers and not the records.
    CListMenuData* record = data.get();
    items_.push_back(std::move(data));
    // The record is the item's data; the text is kept with the item too, for whoever reads
    // the menu (screen readers, the keyboard's item search).
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA;
    item.fType = MFT_OWNERDRAW | ((flags & MF_SEPARATOR) ? MFT_SEPARATOR : 0);
    // MFS_DISABLED and MFS_GRAYED are the same value in the Windows headers, so an item appended
    // with either flag is shown greyed.
    item.fState = ((flags & MF_GRAYED) ? MFS_GRAYED : 0) | ((flags & MF_DISABLED) ? MFS_DISABLED : 0) |
                  ((flags & MF_CHECKED) ? MFS_CHECKED : 0);
    item.dwItemData = reinterpret_cast<ULONG_PTR>(record);
    if (flags & MF_POPUP) {
        item.fMask |= MIIM_SUBMENU;
        item.hSubMenu = reinterpret_cast<HMENU>(command);
    } else {
        // Popup items skip this and keep identifier 0; separators get 0 from their command.
        item.wID = static_cast<UINT>(command);
    }
    if (!(flags & MF_SEPARATOR)) {
        item.fMask |= MIIM_STRING;
        // InsertMenuItemW copies the text, although the field is not declared const.
        item.dwTypeData = record->text->data();
    }
    // The current item count as position puts the item at the end. If the call fails, the record
    // stays in items_ until the menu object is destroyed.
    return InsertMenuItemW(menu_, static_cast<UINT>(GetMenuItemCount(menu_)), TRUE, &item);
}

CListMenu* CListMenu::AppendSubMenu(HIMAGELIST images, const std::wstring& text) {
    auto child = std::make_unique<CListMenu>();
    if (!child->Handle()) return nullptr;
    // The caller gets a borrowed pointer: children_ owns the submenu, which lives until this menu
    // is destroyed. The result is null when no menu handle could be created.
    CListMenu* result = child.get();
    children_.push_back(std::move(child));
    AppendIconItem(text, MF_POPUP, reinterpret_cast<UINT_PTR>(result->Handle()), images, images ? 8 : -1);
    return result;
}

bool CListMenu::OwnerDraw(UINT message, LPARAM lparam) {
    if (message == WM_MEASUREITEM) {
        auto& item = *reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
        if (item.CtlType != ODT_MENU) return false;
        const auto* data = reinterpret_cast<const CListMenuData*>(item.itemData);
        // A measure request carries no menu handle, so the record's address is looked for in every
        // registered menu. Addresses are compared without being read, which keeps item data of
        // foreign menus from being taken for a record.
        for (const auto& [handle, menu] : Menus())
            for (const auto& record : menu->items_)
                if (record.get() == data) {
                    menu->Measure(item);
                    return true;
                }
        return false;
    }
    if (message == WM_DRAWITEM) {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        if (item.CtlType != ODT_MENU) return false;
        // For menu items the draw request carries the menu's handle in hwndItem, so no search is
        // needed.
        CListMenu* menu = FromHandle(reinterpret_cast<HMENU>(item.hwndItem));
        if (!menu) return false;
        menu->Draw(item);
        return true;
    }
    return false;
}

void CListMenu::Measure(MEASUREITEMSTRUCT& item) const {
    const auto* data = reinterpret_cast<const CListMenuData*>(item.itemData);
    const int code = WindowsVersionCode();
    const bool xp_classic = code == 7 && IsClassicTheme();
    if (data->flags & MF_SEPARATOR) {
        // A width of 0 leaves the menu's width to the other items. The classic height with a menu
        // bar of 20 is the larger of 23 / 2 = 11 and 10, so 11.
        item.itemWidth = 0;
        item.itemHeight = xp_classic ? static_cast<UINT>(std::max((kIconSize + 7) / 2, MenuBarHeight() / 2)) : 3;
        return;
    }
    NONCLIENTMETRICSW metrics{};
    // The call checks the structure size it is given, so 500 is tried first and the compiled size
    // after a refusal. The field and the argument must change together.
    metrics.cbSize = 500;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 500, &metrics, 0)) {
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    }
    kit::win::UniqueFont font(CreateFontIndirectW(&metrics.lfMenuFont));
    int text_width = 0;
    if (code != 0 && data->text) {
        HWND window = GetActiveWindow();
        if (!window) window = GetDesktopWindow();
        HDC dc = GetDC(window);
        {
            HGDIOBJ old = code > 1 ? SelectObject(dc, font.get()) : nullptr;
            SIZE size{};
            // The whole text is measured, with the TAB and the shortcut, so both parts count
            // towards the width.
            GetTextExtentPoint32W(dc, data->text->c_str(), static_cast<int>(data->text->size()), &size);
            text_width = size.cx;
            // The font must leave the device context before it is deleted at the end of the
            // method.
            if (old) SelectObject(dc, old);
        }
        ReleaseDC(window, dc);
    }
    // A text 80 pixels wide gives 80 + 32 + 1 = 113 in the classic case and 16 + 80 + 15 = 111
    // otherwise. The height is at least 23.
    item.itemWidth = static_cast<UINT>(xp_classic ? text_width + 2 * kIconSize + 1 : kIconSize + text_width + 15);
    item.itemHeight = static_cast<UINT>(std::max(kIconSize + 7, MenuBarHeight()));
}

bool CListMenu::UsesClassicLook(HDC target) {
    // Displays with a colour palette get the classic look on every Windows version.
    return (GetDeviceCaps(target, RASTERCAPS) & RC_PALETTE) || XpClassic();
}

void CListMenu::Draw(const DRAWITEMSTRUCT& item) const {
    SetCursor(arrow_);
    const auto* data = reinterpret_cast<const CListMenuData*>(item.itemData);
    if (!data) return;
    if (UsesClassicLook(item.hDC)) DrawClassic(item, *data);
    else DrawFlat(item, *data);
}

void CListMenu::DrawText(HDC dc, const CListMenuData& data, RECT rect, COLORREF colour) {
    if (!data.text) return;
    const std::wstring& text = *data.text;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    const size_t tab = text.rfind(L'\t');
    // The label ends at the first TAB and the shortcut starts after the last one, so anything
    // between two TABs is not drawn. Without a TAB the whole text is the label.
    const std::wstring label = tab == std::wstring::npos ? text : text.substr(0, text.find(L'\t'));
    ::DrawTextW(dc, label.c_str(), -1, &rect, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    if (tab != std::wstring::npos) {
        RECT right = rect;
        // Leaves 16 pixels free between the right-aligned shortcut and the item's edge.
        right.right -= kIconSize;
        const std::wstring shortcut = text.substr(tab + 1);
        ::DrawTextW(dc, shortcut.c_str(), -1, &right, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    }
}

// Paints from back to front: background, icon band, icon or check box, text. The band is 23 pixels
// wide, and a greyed item is treated as not selected, so it gets no highlight.
void CListMenu::DrawFlat(const DRAWITEMSTRUCT& item, const CListMenuData& data) const {
    HDC dc = item.hDC;
    const RECT& rect = item.rcItem;
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF background = BlendToBlack(GetSysColor(COLOR_WINDOW), 0.02);
    const COLORREF band_colour = BlendToWhite(GetSysColor(COLOR_BTNFACE), 0.25);
    // Most of the way to white: a highlight of (0, 120, 215) becomes (216, 234, 249), light enough
    // to keep the normal menu text colour.
    const COLORREF selection = BlendToWhite(highlight, 0.85);
    const int band_width = kIconSize + 7;
    const bool grayed = (item.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    const bool selected = (item.itemState & ODS_SELECTED) && !grayed;
    const bool checked = (item.itemState & ODS_CHECKED) != 0;
    RECT band{rect.left, rect.top, rect.left + band_width, rect.bottom};

    if (data.flags & MF_SEPARATOR) {
        Fill(dc, rect, background);
        Fill(dc, band, band_colour);
        RECT line{rect.left + band_width + 7, rect.top + (rect.bottom - rect.top) / 2 - 1, rect.right,
                  rect.top + (rect.bottom - rect.top) / 2 + 1};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    if (selected) {
        // The selection covers the icon band as well; the band is painted just for unselected
        // items, over the background.
        Fill(dc, rect, selection);
        Frame(dc, rect, highlight);
    } else {
        Fill(dc, rect, background);
        Frame(dc, rect, background);
        Fill(dc, band, band_colour);
        Frame(dc, band, band_colour);
    }
    // The icon starts (23 - 16 + 1) / 2 = 4 pixels from the left and, in an item 23 high, 3 from
    // the top.
    const int x = rect.left + (band_width - kIconSize + 1) / 2;
    const int y = rect.top + ((rect.bottom - rect.top) - kIconSize) / 2;
    if (data.images && data.icon_marker == 0) {
        const int count = ImageList_GetImageCount(data.images);
        // The check is tested before the grey state, so a checked item that is also disabled shows
        // the plain icon in its box.
        if (checked) {
            RECT box{x - 2, y - 2, x + kIconSize + 2, y + kIconSize + 2};
            // The box is 20 pixels square. Unselected, it moves one pixel up and left, and the
            // icon moves along because it is placed from the box.
            if (!selected) OffsetRect(&box, -1, -1);
            Fill(dc, box, selected ? BlendToWhite(highlight, 0.55) : selection);
            Frame(dc, box, highlight);
            ImageList_Draw(data.images, 0, dc, box.left + 2, box.top + 2, ILD_TRANSPARENT);
        } else if (grayed) {
            // Index 3 exists only in a list of four images. A shorter list has its first image
            // blended with the shadow colour instead.
            if (count > 3) ImageList_Draw(data.images, 3, dc, x, y, ILD_TRANSPARENT);
            else ImageList_DrawEx(data.images, 0, dc, x, y, 0, 0, band_colour, GetSysColor(COLOR_BTNSHADOW), ILD_BLEND50);
        } else if (selected && count > 2) {
            // The shadow goes down first, one pixel right and below; the icon covers it one pixel
            // left and above, which makes it look raised.
            ImageList_Draw(data.images, 2, dc, x + 1, y + 1, ILD_TRANSPARENT);
            ImageList_Draw(data.images, 0, dc, x - 1, y - 1, ILD_TRANSPARENT);
        } else {
            ImageList_Draw(data.images, count > 1 ? 1 : 0, dc, x, y, ILD_TRANSPARENT);
        }
    } else if (checked) {
        RECT box{x - 2, y - 2, x + kIconSize + 2, y + kIconSize + 2};
        Fill(dc, box, BlendToWhite(highlight, selected ? 0.55 : 0.85));
        Frame(dc, box, highlight);
        const COLORREF mark = GetSysColor(COLOR_MENUTEXT);
        Tick(dc, box.left + (box.right - box.left - 7) / 2, box.top + (box.bottom - box.top - 5) / 2, mark);
    }
    RECT text{rect.left + band_width + 8, rect.top, rect.right, rect.bottom};
    DrawText(dc, data, text, grayed ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_MENUTEXT));
}

// Unlike the flat look, a greyed item still gets the selection bar here. Icons use image 0 alone,
// so the single-image list made for XP is enough.
void CListMenu::DrawClassic(const DRAWITEMSTRUCT& item, const CListMenuData& data) const {
    HDC dc = item.hDC;
    const RECT& rect = item.rcItem;
    const bool xp_classic = XpClassic();
    const COLORREF background = GetSysColor(xp_classic ? COLOR_MENU : COLOR_BTNFACE);
    const bool grayed = (item.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const bool checked = (item.itemState & ODS_CHECKED) != 0;
    const bool has_icon = data.images && data.icon_marker == 0;
    if (data.flags & MF_SEPARATOR) {
        Fill(dc, rect, background);
        RECT line{rect.left, rect.top + (rect.bottom - rect.top) / 2 - 1, rect.right,
                  rect.top + (rect.bottom - rect.top) / 2 + 1};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    Fill(dc, rect, background);
    Frame(dc, rect, background);
    if (selected) {
        RECT fill = rect;
        // Keeps the 20-pixel frame and one more column out of the highlight, so the icon stays on
        // the menu's background.
        if (has_icon || checked) fill.left += kIconSize + 5;
        Fill(dc, fill, GetSysColor(COLOR_HIGHLIGHT));
    }
    RECT frame{rect.left, rect.top + ((rect.bottom - rect.top) - (kIconSize + 4)) / 2, rect.left + kIconSize + 4, 0};
    frame.bottom = frame.top + kIconSize + 4;
    const bool frames = WindowsVersionCode() > 1;
    if (has_icon || checked) {
        if (checked && !selected) {
            Fill(dc, frame, BlendToWhite(background, 0.6));
        }
        // Codes 0 and 1 have no raised or sunken edge; their frame is drawn in the background
        // colour and disappears.
        if (frames && (selected || checked)) DrawEdge(dc, &frame, checked ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        else Frame(dc, frame, background);
        if (has_icon) {
            ImageList_Draw(data.images, 0, dc, frame.left + 2, frame.top + 2, grayed ? ILD_BLEND50 : ILD_TRANSPARENT);
        } else if (checked) {
            Tick(dc, frame.left + 4 + (kIconSize - 7) / 2, frame.top + 4 + (kIconSize - 5) / 2 - 2,
                 GetSysColor(COLOR_MENUTEXT));
        }
    }
    RECT text{rect.left + kIconSize + 9, rect.top, rect.right, rect.bottom};
    if (grayed) {
        // The light copy one pixel lower and to the right must be drawn before the grey text,
        // which then covers it and looks engraved.
        RECT shifted = text;
        OffsetRect(&shifted, 1, 1);
        DrawText(dc, data, shifted, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawText(dc, data, text, GetSysColor(COLOR_GRAYTEXT));
    } else {
        DrawText(dc, data, text, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_MENUTEXT));
    }
}

}  // namespace Controls
