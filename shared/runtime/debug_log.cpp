/*
 * Appends time-stamped lines to a log file, provided a registry value holds the switch text. The
 * first write reads the switch and keeps the answer; each line then opens, extends and closes the
 * file. A file that cannot be opened costs the line and is not reported to the caller.
 */
#include "shared/runtime/debug_log.h"

#include <cwctype>

#include "kit/win/handle.h"
#include "shared/runtime/guard.h"
#include "shared/registry/registry_values.h"
#include "shared/registry/simple_reg.h"
#include "shared/runtime/late_object.h"

namespace shared {

namespace {
// Has to be in lower case, because the registry text is lowered before the comparison.
const wchar_t kDebugSwitch[] = L"tracelogon7351";
}

std::wstring module_folder() {
    HMODULE module = nullptr;
    // An address inside this code finds the module it is linked into and not the host program. The
    // reference count stays unchanged, so there is nothing to free.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&module_folder), &module);
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    std::wstring folder(path, length);
    // The "\" is kept so that a file name can be appended directly.
    return folder.substr(0, folder.rfind(L'\\') + 1);
}

bool is_debug_switch(const std::wstring& logging_value) {
    std::wstring lower = logging_value;
    for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
    return lower == kDebugSwitch;
}

std::wstring debug_log_line(const std::wstring& trade_mark, const SYSTEMTIME& when, const std::wstring& text) {
    // Zeroed, so a format call that fails leaves its part of the line empty.
    wchar_t date[80] = {}, time[80] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &when, nullptr, date, 80);
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &when, nullptr, time, 80);
    return trade_mark + L"\t" + date + L" " + time + L"\t" + text + L"\r\n";
}

void delete_debug_log() { DeleteFileW((module_folder() + kDebugLogName).c_str()); }

void DebugLog::write(const std::wstring& text) {
    if (!read_) {
        // Set before the read, so a failed read is not repeated for later lines; this object does
        // not notice a switch changed afterwards.
        read_ = true;
        ignoring_errors([&] {
            on_ = is_debug_switch(text_of(modAPI::fncRegRead(kHkeyLocalMachine, L"Software\\Tolvo\\Phone", L"Logging")));
        });
    }
    if (!on_ || text.empty()) return;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const std::wstring line = debug_log_line(trade_mark_, now, text);
    // FILE_APPEND_DATA puts the text at the end of the file. Others may read the log meanwhile,
    // but a second writer fails to open it and loses its line.
    kit::win::UniqueFile file(CreateFileW(path().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return;
    // The explicit length leaves out the terminating NUL, so none reaches the file.
    const int size = WideCharToMultiByte(CP_ACP, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0, nullptr,
                                         nullptr);
    if (size <= 0) return;
    std::string ansi(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, line.c_str(), static_cast<int>(line.size()), ansi.data(), size, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(file.get(), ansi.data(), static_cast<DWORD>(ansi.size()), &written, nullptr);
}

}  // namespace shared
