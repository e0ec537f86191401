/*
 * Drives the host by requests and journal lines until the toolbar and its open menu can be
 * captured together. It finds the toolbar and the menu button's tag in the "screen" reply, presses
 * that button, then waits first for the journal line and next for the real menu window. Rectangles
 * are converted to the frame's client coordinates. Each step that fails returns early with the
 * error set.
 */
#include "sim/outlook/host/driver/demo_screenshot.h"

namespace sim::outlook::driver {

namespace {

constexpr wchar_t kSmokeToolbar[] = L"Tolvo Smoke Toolbar";

// Window handles travel as decimal text; text that is no number gives 0, a null handle.
HWND window_of(const std::wstring& handle) {
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::wcstoull(handle.c_str(), nullptr, 10)));
}

BOOL CALLBACK find_menu(HWND w, LPARAM out) {
    wchar_t name[16] = {};
    GetClassNameW(w, name, 16);
    // "#32768" is the system's class for popup menus. Returning FALSE ends the enumeration at the
    // first visible one.
    if (IsWindowVisible(w) && lstrcmpW(name, L"#32768") == 0) {
        *reinterpret_cast<HWND*>(out) = w;
        return FALSE;
    }
    return TRUE;
}

// A visible menu window of the host's thread; null when none is shown.
HWND open_menu(HWND frame) {
    HWND found = nullptr;
    EnumThreadWindows(GetWindowThreadProcessId(frame, nullptr), find_menu, reinterpret_cast<LPARAM>(&found));
    return found;
}

RECT in_client_of(HWND frame, RECT screen_rect) {
    // A RECT is mapped as its two corner points; the null source window stands for the screen.
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&screen_rect), 2);
    return screen_rect;
}

}  // namespace

DemoScreenshot take_demo_screenshot(HostDriver& host, const std::wstring& image, DWORD timeout_ms) {
    DemoScreenshot shot;
    if (!host.wait_for_line({L"smoke", L"toolbar", L"explorer"}, timeout_ms)) {
        shot.error = L"the smoke add-in put no toolbar on the explorer";
        return shot;
    }
    Reply inbox = host.request({L"items", L"inbox"});
    // The first field of the first inbox row names the mail to select. With an empty inbox the
    // picture is taken without a selection.
    if (inbox.ok && !inbox.rows.empty()) host.request({L"select", L"explorer", inbox.rows[0][0]});

    Reply screen = host.request({L"screen", L"explorer"});
    HWND frame = window_of(screen.message);
    HWND toolbar = nullptr;
    std::wstring menu_tag;
    // The toolbar's row has to come before its buttons' rows, because buttons are matched against
    // the handle remembered from it.
    for (const Fields& row : screen.rows) {
        if (row.size() >= 3 && row[0] == L"toolbar" && row[2] == kSmokeToolbar) toolbar = window_of(row[1]);
        if (row.size() < 13 || row[0] != L"button" || window_of(row[1]) != toolbar || !toolbar) continue;
        if (row[4] == L"Smoke") {
            // Fields 9 to 12 are left, top, right and bottom within the toolbar. With the
            // toolbar's client area 10 pixels from the frame's left edge, a left of 4 becomes 14.
            RECT r{std::stol(row[9]), std::stol(row[10]), std::stol(row[11]), std::stol(row[12])};
            MapWindowPoints(toolbar, frame, reinterpret_cast<POINT*>(&r), 2);
            shot.face_button = r;
        }
        if (row[3] == L"dropdown") menu_tag = row[8];
    }
    if (!frame || !toolbar || menu_tag.empty()) {
        shot.error = L"the explorer shows no smoke toolbar with its menu";
        return shot;
    }

    // Open the drop-down without an answer: it stays open while the picture is taken.
    const size_t before = host.journal_size();
    host.request({L"close-menu"});
    host.request({L"press", L"explorer", menu_tag});
    // The search starts at the journal size read before the press, so a menu line from an earlier
    // opening does not count. With 12 lines present, it starts at index 12.
    if (!host.wait_for_line({L"host", L"menu", L"Smoke menu"}, timeout_ms, before)) {
        shot.error = L"the drop-down menu did not open";
        return shot;
    }
    // Each request is answered from inside the menu's loop, so the menu is up by the time
    // one is answered after it was shown.
    const DWORD start = GetTickCount();
    // The tick difference is unsigned and so survives the counter's wrap: from 0xFFFFFFF0 to 0x10
    // is 32 ms.
    HWND menu = nullptr;
    while (!(menu = open_menu(frame)) && GetTickCount() - start < timeout_ms) host.request({L"ping"});
    if (!menu) {
        shot.error = L"no menu window appeared";
        return shot;
    }
    RECT menu_rect{};
    GetWindowRect(menu, &menu_rect);
    shot.menu = in_client_of(frame, menu_rect);
    // The capture has to come before close-menu, or the menu would be missing from the picture.
    Reply saved = host.request({L"capture", L"explorer", image});
    host.request({L"close-menu"});
    if (!saved.ok) shot.error = saved.message;
    return shot;
}

}  // namespace sim::outlook::driver
