// The entries of "toolbar.log": one line "dd.mm.yyyy hh:mm:ss TEC: <text>" ended by CR LF,
// every line feed of the text written as CR LF, and the size rule applied when the main
// object is made. No COM, no windows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tec {

struct LogTime {
    int day, month, year, hour, minute, second;
};

std::wstring FormatLogLine(const LogTime& time, std::wstring_view text);

// The log is deleted when its size in whole kilobytes is above 300.
constexpr bool LogTooLarge(std::uint64_t size_bytes) { return size_bytes / 1024 > 300; }

}  // namespace tec
