/*
 * Opens web addresses through the shell, finds the default browser and user folders, and tests
 * whether paths exist. A new-window request needs both a quoted parameter and the browser's
 * program, so it goes through the cached registry lookup; an ordinary one leaves the choice of
 * program to the shell. Both existence tests share one attribute query and differ in the directory
 * bit. The browser and the temporary folder are kept in module variables, where an empty value
 * means not found yet.
 */
#include "addin/core/windows_helpers.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <vector>

#include "addin/core/browser_command.h"
#include "kit/win/registry.h"
#include "shared/runtime/error_handling.h"
#include "shared/runtime/text_replace.h"

namespace modAPI {

namespace {
std::wstring default_browser;
}

void subOpenURL(const std::wstring& url, bool in_new_window) {
    if (in_new_window) {
        const std::optional<std::wstring> parameters = addin::browser_parameters(url);
        const std::wstring browser = fncGetDefaultBrowser();
        if (!parameters || browser.empty()) return;
        ShellExecuteW(nullptr, nullptr, browser.c_str(), parameters->c_str(), nullptr, SW_SHOWNORMAL);
        return;
    }
    ShellExecuteW(nullptr, nullptr, url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

std::wstring fncGetDefaultBrowser() {
    if (default_browser.empty()) {
        kit::win::UniqueHKey key = kit::win::open_key(HKEY_CLASSES_ROOT, L"http\\shell\\open\\command", KEY_READ);
        // A failed lookup leaves the cache empty, so the next call reads the registry again.
        if (!key) return std::wstring();
        const std::optional<std::wstring> command = kit::win::get_string(key.get(), L"");
        if (command) default_browser = addin::browser_program_of(*command);
    }
    return default_browser;
}

std::wstring fncGetSpecialFolder(long folder_id) {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, static_cast<int>(folder_id), nullptr, SHGFP_TYPE_CURRENT, path)))
        return std::wstring();
    std::wstring result(path);
    if (result.empty()) return result;
    // A drive root already ends in the separator; other paths get one so that callers can append a
    // file name directly.
    if (result.back() != L'\\') result += L'\\';
    return result;
}

}  // namespace modAPI

namespace modScriptingReplacements {

namespace {
std::wstring temp_path;

// The path's attributes; none for a path with wildcards, which names no one file.
std::optional<DWORD> attributes_of(const std::wstring& path) {
    if (path.empty() || path.find_first_of(L"*?") != std::wstring::npos) return std::nullopt;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    return attributes;
}
}  // namespace

bool fncFileExists(const std::wstring& path) {
    modErroHandling::subSetLastStep(L"Trying to determine if " + path + L" exists");
    const std::optional<DWORD> attributes = attributes_of(path);
    return attributes && !(*attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool fncFolderExists(const std::wstring& path) {
    const std::optional<DWORD> attributes = attributes_of(path);
    return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring fncGetTempPath() {
    if (temp_path.empty()) {
        modErroHandling::subSetLastStep(L"Trying to find temp path for the current user");
        wchar_t buffer[MAX_PATH + 1] = {};
        const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
        // On success the length excludes the terminating null; a value above MAX_PATH is the size
        // a larger buffer would need, so the buffer then holds no usable path.
        if (length == 0 || length > MAX_PATH) return std::wstring();
        temp_path = shared::trim_blanks(std::wstring(buffer, length));
    }
    return temp_path;
}

}  // namespace modScriptingReplacements
