/*
 * Creates the record folder level by level, then opens, appends to and closes the log file for
 * each line, so no handle is held between records.
 */
#include "sim/client/app/records.h"

#include <windows.h>

#include "kit/win/handle.h"
#include "sim/client/protocol/utf8.h"

namespace tolvo {

RecordsFolder::RecordsFolder(std::wstring folder) : folder_(std::move(folder)) {
    while (!folder_.empty() && (folder_.back() == L'\\' || folder_.back() == L'/')) folder_.pop_back();
    // Starting at index 3 skips the root of a drive path: C:\a\b creates C:\a, then C:\a\b.
    for (size_t at = folder_.find_first_of(L"\\/", 3); ; at = folder_.find_first_of(L"\\/", at + 1)) {
        // The result is ignored because the call also fails for folders that exist.
        CreateDirectoryW(folder_.substr(0, at).c_str(), nullptr);
        if (at == std::wstring::npos) break;
    }
}

void RecordsFolder::Append(const wchar_t* file, const std::wstring& line) const {
    const std::wstring path = folder_ + L'\\' + file;
    kit::win::UniqueFile handle(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    // A record that cannot be written is dropped without a report.
    if (!handle) return;
    const std::string bytes = EncodeUtf8(line) + "\r\n";
    DWORD written = 0;
    WriteFile(handle.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace tolvo
