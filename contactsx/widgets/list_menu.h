// The popup menu of the list control's context menu: every item owner-drawn, with an
// optional 16 x 16 icon, in a flat look (a shaded icon band, tinted selection) or a classic
// look (raised icon frames), chosen by the display and the Windows version and theme. The
// owner builds it with the append operations, shows it with the system's popup tracking and
// hands the draw-item and measure-item requests of menus to CListMenu::OwnerDraw, which
// finds the menu object by its handle. Submenus are further CListMenu objects owned by
// their parent.
//
// Threads: the host's user-interface thread (the process-wide lists are not locked).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Controls {

// The colour blends of the menu: each channel c to c + f (255 - c), or c - f c.
COLORREF BlendToWhite(COLORREF colour, double factor);
COLORREF BlendToBlack(COLORREF colour, double factor);
// 0..7 as the look's tests need them: 7 is Windows XP, 1 every later NT version.
int WindowsVersionCode(const OSVERSIONINFOW& version);
int WindowsVersionCode();
// The classic theme is active (read once per process).
bool IsClassicTheme();

struct CListMenuData {
    std::optional<std::wstring> text;  // a TAB separates the label from a shortcut
    int image_index = -1;
    int icon_marker = -1;  // 0 with an icon
    UINT flags = 0;
    UINT_PTR command = 0;  // or the submenu's handle
    HIMAGELIST images = nullptr;  // the icon and its faded, shadow and grey copies
    ~CListMenuData();
};

class CListMenu {
public:
    static constexpr int kIconSize = 16;

    CListMenu();
    ~CListMenu();
    CListMenu(const CListMenu&) = delete;
    CListMenu& operator=(const CListMenu&) = delete;

    HMENU Handle() const noexcept { return menu_; }

    BOOL AppendItem(const std::wstring& text, UINT flags, UINT_PTR command);
    BOOL AppendIconItem(const std::wstring& text, UINT flags, UINT_PTR command, HIMAGELIST images, int image);
    // A new empty submenu, appended as a popup item (with image 8 of the list when given).
    CListMenu* AppendSubMenu(HIMAGELIST images, const std::wstring& text);

    // WM_MEASUREITEM and WM_DRAWITEM of a menu item owned by any CListMenu; false for others.
    static bool OwnerDraw(UINT message, LPARAM lparam);
    // The menu object of a handle, or null.
    static CListMenu* FromHandle(HMENU menu);

    // Which look a draw request gets.
    static bool UsesClassicLook(HDC target);

private:
    void Measure(MEASUREITEMSTRUCT& item) const;
    void Draw(const DRAWITEMSTRUCT& item) const;
    void DrawFlat(const DRAWITEMSTRUCT& item, const CListMenuData& data) const;
    void DrawClassic(const DRAWITEMSTRUCT& item, const CListMenuData& data) const;
    static void DrawText(HDC dc, const CListMenuData& data, RECT rect, COLORREF colour);
    static HIMAGELIST DerivedImages(HIMAGELIST source, int image);

    HMENU menu_ = nullptr;
    HCURSOR arrow_ = nullptr;
    std::vector<std::unique_ptr<CListMenuData>> items_;
    std::vector<HMENU> submenus_;
    std::vector<std::unique_ptr<CListMenu>> children_;
};

}  // namespace Controls
