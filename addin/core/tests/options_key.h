// The options key of the host "Outlook" as the add-in's session tests use it: every test
// starts from the options it sets itself. The error-report address, which the error
// handler's tests (running at the same time, without the key's lock) write, is kept.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "kit/win/registry.h"

namespace addin_testing {

inline constexpr wchar_t kOutlookOptionsKey[] = L"Software\\Tolvo\\Toolbars\\Outlook";

inline void clear_outlook_options() {
    const auto key = kit::win::open_key(HKEY_CURRENT_USER, kOutlookOptionsKey, KEY_READ | KEY_WRITE);
    if (!key) return;
    std::vector<std::wstring> values, subkeys;
    wchar_t name[512];
    for (DWORD i = 0;; ++i) {
        DWORD size = 512;
        if (RegEnumValueW(key.get(), i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        values.emplace_back(name, size);
    }
    for (DWORD i = 0;; ++i) {
        DWORD size = 512;
        if (RegEnumKeyExW(key.get(), i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        subkeys.emplace_back(name, size);
    }
    for (const auto& value : values)
        if (value != L"ErrorReportAddress") RegDeleteValueW(key.get(), value.c_str());
    for (const auto& subkey : subkeys) kit::win::delete_tree(HKEY_CURRENT_USER, std::wstring(kOutlookOptionsKey) + L"\\" + subkey);
}

inline void set_outlook_option(const wchar_t* name, DWORD value) {
    if (const auto key = kit::win::create_key(HKEY_CURRENT_USER, kOutlookOptionsKey)) kit::win::set_dword(key.get(), name, value);
}

inline void set_outlook_option(const wchar_t* name, const std::wstring& value) {
    if (const auto key = kit::win::create_key(HKEY_CURRENT_USER, kOutlookOptionsKey)) kit::win::set_string(key.get(), name, value);
}

}  // namespace addin_testing
