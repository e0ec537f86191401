/*
 * Decides whether a call event repeats the last recorded call, and supplies the clock values that
 * decision and the traces use.
 */
#include "addin/core/call_repeat.h"

#include <windows.h>

namespace addin {

namespace {
constexpr long long kRepeatSeconds = 60;
}

long long clock_seconds() {
    SYSTEMTIME local{};
    GetLocalTime(&local);
    FILETIME file{};
    SystemTimeToFileTime(&local, &file);
    const unsigned long long ticks = (static_cast<unsigned long long>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
    // FILETIME counts units of 100 nanoseconds, so 10,000,000 of them make one second.
    return static_cast<long long>(ticks / 10000000ULL);
}

std::wstring now_text() {
    SYSTEMTIME local{};
    GetLocalTime(&local);
    wchar_t date[64] = {}, time[64] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, date, 64);
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &local, nullptr, time, 64);
    return std::wstring(date) + L" " + time;
}

bool CallMemory::skip_repeat(const std::wstring& name, long long now, const std::wstring& now_text) {
    // A caller without a client name (a phone number) is no repeat of another such caller.
    if (!name.empty() && name == name_) {
        // A skipped repeat does not move the remembered time. With a call recorded at 100, one at
        // 159 is skipped and one at 160 is recorded, however many came between.
        if (now - seconds_ < kRepeatSeconds) return true;
    } else {
        name_ = name;
    }
    seconds_ = now;
    when_ = now_text;
    return false;
}

}  // namespace addin
