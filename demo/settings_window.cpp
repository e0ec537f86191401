/*
 * Operates a dialog from a 100 ms thread timer while the code that opened it is blocked. Each tick
 * runs the same sequence from the top and returns at the first step that is not ready, and the
 * members remember how far it got. The static callback finds its object through one shared
 * pointer, so a single user may be alive at a time, on a thread that dispatches messages.
 */
#include "demo/settings_window.h"

#include "demo/window_search.h"
#include "sim/outlook/host/window_capture.h"

namespace demo {
namespace {

// A timer callback carries no user data, so the live object is kept here for tick.
SettingsWindowUser* current = nullptr;

// A visible container child is taken as the sign that a page is up. Returning FALSE ends the
// enumeration at the first one.
BOOL CALLBACK page_shown(HWND child, LPARAM data) {
    wchar_t name[64] = {};
    GetClassNameW(child, name, 64);
    if (IsWindowVisible(child) && lstrcmpW(name, L"TolvoKitContainer") == 0) {
        *reinterpret_cast<bool*>(data) = true;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

SettingsWindowUser::SettingsWindowUser(std::wstring title, std::wstring picture, std::wstring button,
                                       std::vector<std::pair<std::wstring, std::wstring>> tabs)
    : title_(std::move(title)), picture_(std::move(picture)), button_(std::move(button)), tabs_(std::move(tabs)) {
    current = this;
    // With a null window the id passed in is ignored, so the returned id must be kept for
    // KillTimer.
    timer_ = SetTimer(nullptr, 0, 100, &SettingsWindowUser::tick);
}

SettingsWindowUser::~SettingsWindowUser() {
    KillTimer(nullptr, timer_);
    current = nullptr;
}

void CALLBACK SettingsWindowUser::tick(HWND, UINT, UINT_PTR, DWORD) {
    if (current) current->run();
}

void SettingsWindowUser::run() {
    // "#32770" is the system's dialog class, which message boxes use. This runs before the
    // pressed_ test so that boxes raised by the last button are answered too, and OK is posted so
    // that the tick does not wait for the box.
    for (HWND box = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); box;
         box = FindWindowExW(nullptr, box, L"#32770", nullptr)) {
        DWORD process = 0;
        GetWindowThreadProcessId(box, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(box)) PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    if (pressed_) return;
    const HWND window = find_by_text(nullptr, title_);
    if (!window) return;
    bool shown = false;
    EnumChildWindows(window, page_shown, reinterpret_cast<LPARAM>(&shown));
    if (!shown) return;
    if (!picture_.empty() && !saved_)
        saved_ = SUCCEEDED(sim::outlook::host::save_window_image(window, picture_));
    // A tab's click makes its page before it returns; what a page shows from its own timer
    // (the docked buttons, the signature gallery) is there some ticks later.
    for (; next_tab_ < tabs_.size(); ++next_tab_) {
        if (tab_clicked_) {
            // The unsigned difference stays right when the tick counter wraps. After 400 ms the
            // picture is taken, and continue moves on to click the next tab within the same tick.
            if (GetTickCount() - clicked_at_ < 400) return;
            sim::outlook::host::save_window_image(window, tabs_[next_tab_].second);
            tab_clicked_ = false;
            continue;
        }
        const HWND tab = find_by_text(window, tabs_[next_tab_].first);
        // A caption that is not found is passed over without a picture, so a missing tab cannot
        // stall the sequence.
        if (!tab) continue;
        SendMessageW(tab, BM_CLICK, 0, 0);
        tab_clicked_ = true;
        clicked_at_ = GetTickCount();
        return;
    }
    const HWND button = find_by_text(window, button_);
    if (!button) return;
    // Set before the click so that later ticks do not press again. The click is posted, which lets
    // this callback return before the dialog starts to close.
    pressed_ = true;
    PostMessageW(button, BM_CLICK, 0, 0);
}

}  // namespace demo
