// How command bars become on-screen toolbars and menus: which bars are drawn where,
// which controls become buttons, separators, drop-downs and menu entries, with what
// text, image and state. Pure logic; command_bar_strip draws the result.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sim/outlook/host/bar_view.h"

namespace sim::outlook::host {

enum class Dock { Top, Bottom };

struct ToolbarItem {
    enum Kind { Separator, Button, DropDown } kind = Button;
    ControlKey key = 0;
    std::wstring text;     // empty when the caption is not shown
    std::wstring tooltip;  // what the tool tip shows
    bool enabled = true;
    bool show_image = false;
    bool own_face = false;  // the image is the control's face, else a blank one
    int width = 0;          // 0: as wide as the contents
};

struct ToolbarLayout {
    std::uintptr_t bar_key = 0;
    std::wstring name;
    Dock dock = Dock::Top;
    std::vector<ToolbarItem> items;
};

struct MenuEntry {
    enum Kind { Separator, Command, SubMenu } kind = Command;
    ControlKey key = 0;
    std::wstring text;
    bool enabled = true;
    std::vector<MenuEntry> entries;  // of a sub-menu
};

// The bars to draw, top strip first in row order, then the bottom strip. Popup bars and
// hidden bars are not drawn.
std::vector<ToolbarLayout> layout_toolbars(const std::vector<BarView>& bars);
ToolbarLayout layout_toolbar(const BarView& bar);
// The menu a popup control (or a popup bar shown with ShowPopup) opens.
std::vector<MenuEntry> layout_menu(const std::vector<ControlView>& controls);

// The entry at a path of captions ("Tools/Check for updates"; letter case, ampersands and
// surrounding blanks ignored); nothing when the path names no enabled command.
std::optional<ControlKey> entry_at_path(const std::vector<MenuEntry>& menu, const std::wstring& path);

struct ScreenPoint {
    long x = 0, y = 0;
    bool operator==(const ScreenPoint& other) const { return x == other.x && y == other.y; }
};
// Where a popup bar shown with ShowPopup opens: at the screen point asked for, a
// coordinate left out being the cursor's.
ScreenPoint popup_origin(std::optional<long> x, std::optional<long> y, ScreenPoint cursor);

}  // namespace sim::outlook::host
