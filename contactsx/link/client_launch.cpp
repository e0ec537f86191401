/*
 * Finds the client's executable through the registry and has the shell start it with a URI.
 * LaunchClientWithUri opens the machine-wide key, lets ReadClientPath check and expand the stored
 * path, and gives the shell that path with the quoted parameter. A step that fails ends the launch
 * with false.
 */
#include "contactsx/link/client_launch.h"

#include <shellapi.h>

#include <vector>

#include "contactsx/link/client_uri.h"
#include "kit/win/registry.h"

namespace TCX {

namespace {

constexpr DWORD kPathCapacity = 260;  // characters, the terminating zero included

}  // namespace

std::optional<std::wstring> ReadClientPath(HKEY key) {
    DWORD type = 0;
    wchar_t buffer[kPathCapacity];
    DWORD bytes = sizeof buffer;
    // A value too big for the buffer makes the query fail, so an overlong path is refused here and
    // not cut short.
    if (RegQueryValueExW(key, L"TolvoPath", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
    const DWORD count = bytes / sizeof(wchar_t);
    // The registry does not guarantee a terminating zero; testing the count first keeps the index
    // from going below 0.
    if (count == 0 || buffer[count - 1] != L'\0') return std::nullopt;
    std::wstring path(buffer, count - 1);
    if (type == REG_EXPAND_SZ) {
        const DWORD needed = ExpandEnvironmentStringsW(path.c_str(), nullptr, 0);
        if (needed == 0 || needed > kPathCapacity) return std::nullopt;
        std::vector<wchar_t> expanded(needed);
        // A different length means the variables changed between the two calls.
        if (ExpandEnvironmentStringsW(path.c_str(), expanded.data(), needed) != needed) return std::nullopt;
        path.assign(expanded.data());
    }
    if (path.size() + 1 > kPathCapacity) return std::nullopt;
    return path;
}

bool LaunchClientWithUri(const std::wstring& uri) {
    const auto key = kit::win::open_key(HKEY_LOCAL_MACHINE, L"Software\\Tolvo\\Phone");
    if (!key) return false;
    const auto path = ReadClientPath(key.get());
    if (!path) return false;
    const std::wstring parameters = UriStartParameters(uri);
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, nullptr, path->c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL));
    // ShellExecuteW reports success with a value above 32; lower ones are error codes.
    return result > 32;
}

}  // namespace TCX
