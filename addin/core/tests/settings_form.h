// The settings dialog's form, which the add-in opens on a first run and after moving the
// old version's settings: a test closes it through its real window (titled with the
// product title), as the user does when leaving it without changes.
#pragma once

#include <windows.h>

#include <string>

namespace addin_testing {

inline constexpr wchar_t kSettingsFormTitle[] = L"Tolvo Toolbar for Outlook";

struct SettingsFormSearch {
    DWORD process;
    HWND found;
};

inline BOOL CALLBACK match_settings_form(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<SettingsFormSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t title[128] = {};
    GetWindowTextW(window, title, 128);
    if (owner == search->process && IsWindowVisible(window) && std::wstring(title) == kSettingsFormTitle) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The visible top-level window of that title in the process, or null.
inline HWND find_settings_form(DWORD process_id) {
    SettingsFormSearch search{process_id, nullptr};
    EnumWindows(match_settings_form, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// While it lives, the settings form shown on this thread is closed from the form's own
// message loop (a thread timer it dispatches), without changes.
class SettingsFormCloser {
public:
    SettingsFormCloser() { timer_ = SetTimer(nullptr, 0, 50, tick); }
    ~SettingsFormCloser() { KillTimer(nullptr, timer_); }
    SettingsFormCloser(const SettingsFormCloser&) = delete;
    SettingsFormCloser& operator=(const SettingsFormCloser&) = delete;

    // How many forms were closed (a form closing takes a while: counted once).
    static int& closed() {
        static int count = 0;
        return count;
    }

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        static HWND last = nullptr;
        if (HWND form = find_settings_form(GetCurrentProcessId())) {
            PostMessageW(form, WM_CLOSE, 0, 0);
            if (form != last) ++closed();
            last = form;
        }
    }
    UINT_PTR timer_ = 0;
};

}  // namespace addin_testing
