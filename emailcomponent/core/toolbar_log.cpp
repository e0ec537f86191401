/*
 * Appends stamped entries to the log and deletes it once it has grown too large. Both functions
 * open the file through the same helper, which creates it when it is absent.
 */
#include "emailcomponent/core/toolbar_log.h"

#include <windows.h>

#include "emailcomponent/core/log_line.h"
#include "kit/win/handle.h"

namespace tec {
namespace {

std::wstring log_path(const std::wstring& folder) { return folder + L"toolbar.log"; }

kit::win::UniqueFile open_for_append(const std::wstring& path) {
    // Append access without general write access makes each write land at the current end of the
    // file, even with other writers. Reading attributes is needed for GetFileSizeEx.
    return kit::win::UniqueFile(CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

void WriteLog(const std::wstring& folder, const std::wstring& text) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::wstring line = FormatLogLine({now.wDay, now.wMonth, now.wYear, now.wHour, now.wMinute, now.wSecond}, text);
    auto file = open_for_append(log_path(folder));
    if (!file) return;
    LARGE_INTEGER size{};
    // An empty file gets its byte-order mark in the same write as the first entry.
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart == 0) line.insert(line.begin(), L'\xFEFF');
    DWORD written = 0;
    WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)), &written, nullptr);
}

void CheckLogSize(const std::wstring& folder) {
    const std::wstring path = log_path(folder);
    LARGE_INTEGER size{};
    {
        // This scope closes the handle before DeleteFileW; while it was open, the file would only
        // be marked for deletion.
        auto file = open_for_append(path);
        if (!file || !GetFileSizeEx(file.get(), &size)) return;
    }
    if (LogTooLarge(static_cast<std::uint64_t>(size.QuadPart))) DeleteFileW(path.c_str());
}

}  // namespace tec
