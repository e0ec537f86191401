#include "demo/settings_window.h"

#include "sim/outlook/host/window_capture.h"

namespace demo {
namespace {

SettingsWindowUser* current = nullptr;

std::wstring text_of(HWND window) {
    wchar_t text[256] = {};
    SendMessageW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
    std::wstring s = text;
    const size_t start = s.find_first_not_of(L' ');
    return start == std::wstring::npos ? std::wstring() : s.substr(start);
}

struct Search {
    std::wstring text;
    HWND found = nullptr;
};

BOOL CALLBACK by_text(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window) && text_of(window) == search->text) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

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
    for (HWND box = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); box;
         box = FindWindowExW(nullptr, box, L"#32770", nullptr)) {
        DWORD process = 0;
        GetWindowThreadProcessId(box, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(box)) PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    if (pressed_) return;
    Search window{title_};
    EnumWindows(by_text, reinterpret_cast<LPARAM>(&window));
    if (!window.found) return;
    bool shown = false;
    EnumChildWindows(window.found, page_shown, reinterpret_cast<LPARAM>(&shown));
    if (!shown) return;
    if (!picture_.empty() && !saved_)
        saved_ = SUCCEEDED(sim::outlook::host::save_window_image(window.found, picture_));
    // A tab's click makes its page before it returns; what a page shows from its own timer
    // (the docked buttons, the signature gallery) is there some ticks later.
    for (; next_tab_ < tabs_.size(); ++next_tab_) {
        if (tab_clicked_) {
            if (GetTickCount() - clicked_at_ < 400) return;
            sim::outlook::host::save_window_image(window.found, tabs_[next_tab_].second);
            tab_clicked_ = false;
            continue;
        }
        Search tab{tabs_[next_tab_].first};
        EnumChildWindows(window.found, by_text, reinterpret_cast<LPARAM>(&tab));
        if (!tab.found) continue;
        SendMessageW(tab.found, BM_CLICK, 0, 0);
        tab_clicked_ = true;
        clicked_at_ = GetTickCount();
        return;
    }
    Search button{button_};
    EnumChildWindows(window.found, by_text, reinterpret_cast<LPARAM>(&button));
    if (!button.found) return;
    pressed_ = true;
    PostMessageW(button.found, BM_CLICK, 0, 0);
}

}  // namespace demo
