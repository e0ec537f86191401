/*
 * Shows entries as a Win32 menu and turns the outcome into a control key. TrackPopupMenu blocks in
 * a message loop of its own, so a menu is ended from inside that loop: the owner's window
 * procedure has to pass its messages to on_owner_message. The two sides share g_open, in which a
 * null owner means that no menu is open.
 */
#include "sim/outlook/host/popup_menu.h"

#include <map>

namespace sim::outlook::host {

namespace {

constexpr UINT_PTR kScriptTimer = 0x5401;
constexpr UINT_PTR kTimeoutTimer = 0x5402;

// The open menu, while TrackPopupMenu runs (menus do not nest on one thread).
struct OpenMenu {
    HWND owner = nullptr;
    bool scripted = false;
    bool ended = false;
};
OpenMenu g_open;

// Ids and keys are shared through all levels, so each command has its own id: A, a sub-menu with B
// and C, then D get 1, 2, 3 and 4. Counting starts at 1 because TrackPopupMenu returns 0 when
// nothing was chosen.
HMENU build(const std::vector<MenuEntry>& entries, std::map<UINT, ControlKey>& keys, UINT& next) {
    HMENU menu = CreatePopupMenu();
    for (const MenuEntry& entry : entries) {
        if (entry.kind == MenuEntry::Separator) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const UINT state = entry.enabled ? MF_ENABLED : MF_GRAYED;
        if (entry.kind == MenuEntry::SubMenu) {
            HMENU sub = build(entry.entries, keys, next);
            AppendMenuW(menu, MF_POPUP | state, reinterpret_cast<UINT_PTR>(sub), entry.text.c_str());
            continue;
        }
        const UINT id = next++;
        keys[id] = entry.key;
        AppendMenuW(menu, MF_STRING | state, id, entry.text.c_str());
    }
    return menu;
}

void end_open_menu() {
    // The idle message, a timer and dismiss_open can all arrive for the same menu; only the first
    // of them ends it.
    if (g_open.ended) return;
    g_open.ended = true;
    KillTimer(g_open.owner, kScriptTimer);
    KillTimer(g_open.owner, kTimeoutTimer);
    EndMenu();
}

}  // namespace

std::optional<ControlKey> PopupMenu::track(HWND owner, const std::vector<MenuEntry>& entries, POINT at,
                                           MenuScript& script) {
    std::map<UINT, ControlKey> keys;
    UINT next = 1;
    HMENU menu = build(entries, keys, next);

    std::optional<std::wstring> answer;
    // An answer is used up by the menu it is taken for, even if it matches no entry.
    if (!script.answers.empty()) {
        answer = script.answers.front();
        script.answers.pop_front();
    }
    // Set before the timers and the menu loop start, since on_owner_message ignores everything
    // while the owner is null.
    g_open = {owner, answer.has_value(), false};
    // A scripted menu ends as soon as its loop runs; any other ends after the time-out.
    if (answer) SetTimer(owner, kScriptTimer, 1, nullptr);
    SetTimer(owner, kTimeoutTimer, script.timeout_ms, nullptr);
    // Without the owner in the foreground, a click outside the menu would not close it.
    SetForegroundWindow(owner);
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_NONOTIFY | TPM_LEFTBUTTON, at.x, at.y, 0, owner,
        nullptr));
    KillTimer(owner, kScriptTimer);
    KillTimer(owner, kTimeoutTimer);
    g_open = {};
    // This destroys the sub-menus too, as they were attached with MF_POPUP.
    DestroyMenu(menu);

    // A scripted answer decides the result, whatever the menu itself returned.
    if (answer) {
        if (answer->empty()) return std::nullopt;
        return entry_at_path(entries, *answer);
    }
    auto it = keys.find(chosen);
    if (it == keys.end()) return std::nullopt;
    return it->second;
}

bool PopupMenu::dismiss_open() {
    if (!g_open.owner) return false;
    end_open_menu();
    return true;
}

bool PopupMenu::on_owner_message(HWND owner, UINT message, WPARAM wp) {
    if (!g_open.owner || owner != g_open.owner) return false;
    if (message == WM_ENTERIDLE && wp == MSGF_MENU && g_open.scripted) {
        end_open_menu();
        return true;
    }
    if (message == WM_TIMER && (wp == kScriptTimer || wp == kTimeoutTimer)) {
        end_open_menu();
        return true;
    }
    return false;
}

}  // namespace sim::outlook::host
