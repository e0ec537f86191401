// The settings dialog's form, which the add-in opens on a first run and after moving the
// old version's settings: a test finds its real window (titled with the product title) in
// the host's process and closes it, as the user does when leaving it without changes.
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

}  // namespace addin_testing
