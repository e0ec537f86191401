// Popups as real menus: a drop-down button's controls, or a popup bar shown with
// ShowPopup, become a TrackPopupMenu menu with sub-menus for nested popups.
//
// So that a test never waits on an open menu, the driver scripts what the next menu does
// (pick the entry at a caption path, or dismiss), and a menu left open without a script
// is dismissed after a time-out. Called on the UI thread only.
#pragma once

#include <windows.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "sim/outlook/host/toolbar_layout.h"

namespace sim::outlook::host {

// The scripted answers: a path of captions ("Tools/Check for updates", letter case and
// ampersands ignored) picks that entry; an empty path dismisses the menu.
struct MenuScript {
    std::deque<std::wstring> answers;
    UINT timeout_ms = 15000;
};

class PopupMenu {
public:
    // Shows the menu at a screen point, owned by `owner`, and returns the chosen entry's
    // control, or nothing when it was dismissed.
    static std::optional<ControlKey> track(HWND owner, const std::vector<MenuEntry>& entries, POINT at,
                                           MenuScript& script);
    // The owner's WM_ENTERIDLE and WM_TIMER while a menu is open; true when handled.
    static bool on_owner_message(HWND owner, UINT message, WPARAM wp);
    // Closes the menu that is open, as a click elsewhere does; false when none is.
    static bool dismiss_open();
};

}  // namespace sim::outlook::host
