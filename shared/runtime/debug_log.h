// The dialog libraries' debug log: when the client's registry value "Logging" (HKLM
// "Software\Tolvo\Phone") holds the debug switch, every recorded step is appended as one
// line to "T4OLog.txt" beside the library. The add-in keeps no log and deletes a leftover
// one in its own folder at start-up.
//
// The library's user-interface thread.
#pragma once

#include <windows.h>

#include <string>

namespace shared {

constexpr wchar_t kDebugLogName[] = L"T4OLog.txt";

// The folder of the module that holds this code (the DLL, or a test program), ending in "\".
std::wstring module_folder();
// Whether a "Logging" value switches the log on (compared in lower case).
bool is_debug_switch(const std::wstring& logging_value);
// "<trade-mark name>\t<short date> <long time>\t<text>\r\n"
std::wstring debug_log_line(const std::wstring& trade_mark, const SYSTEMTIME& when, const std::wstring& text);
// Deletes "T4OLog.txt" in the module's folder, if there is one.
void delete_debug_log();

class DebugLog {
public:
    // On when the registry switch says so, read once, when the first step is written.
    explicit DebugLog(std::wstring trade_mark) : trade_mark_(std::move(trade_mark)) {}
    DebugLog(std::wstring trade_mark, bool on) : trade_mark_(std::move(trade_mark)), read_(true), on_(on) {}

    // Appends one line; an empty text, a log that is off, or a file that cannot be
    // written loses the line silently.
    void write(const std::wstring& text);
    std::wstring path() const { return module_folder() + kDebugLogName; }
    // The name the next lines begin with (a dialog is given it anew at every display).
    void set_trade_mark(std::wstring trade_mark) { trade_mark_ = std::move(trade_mark); }

private:
    std::wstring trade_mark_;
    bool read_ = false;
    bool on_ = false;
};

}  // namespace shared
