/*
 * Builds one log entry in memory from a time and a text; storing it is the caller's task.
 */
#include "emailcomponent/core/log_line.h"

#include <cwchar>

namespace tec {

std::wstring FormatLogLine(const LogTime& t, std::wstring_view text) {
    wchar_t stamp[64];
    std::swprintf(stamp, sizeof stamp / sizeof stamp[0], L"%02d.%02d.%4d %02d:%02d:%02d TEC: ", t.day, t.month, t.year,
                  t.hour, t.minute, t.second);
    std::wstring line = stamp;
    for (wchar_t c : text) {
        // The text "a\nb" comes out as "a\r\nb".
        if (c == L'\n') line += L'\r';
        line += c;
    }
    line += L"\r\n";
    return line;
}

}  // namespace tec
