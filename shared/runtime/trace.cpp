/*
 * Formats trace lines and sends them to the debugger output. The functions in shared build the
 * text from their arguments alone, apart from trace_tag, which reads the module-wide component
 * name. Those in modAPI add the current tag, and for plain and info lines the thread ID, then pass
 * the result to send_debug_output.
 */
#include "shared/runtime/trace.h"

#include <vector>

namespace shared {

namespace {
std::wstring component = L"OUT";
const wchar_t kLineEnd[] = L"\r\n";
}  // namespace

void set_trace_component(const std::wstring& name) { component = name; }

// Reads the name at each call, so a change shows from the next line on; until one is set the tag
// is " << OUT >> ".
std::wstring trace_tag() { return L" << " + component + L" >> "; }

std::wstring trace_line(const std::wstring& tag, DWORD thread, const std::wstring& text) {
    return tag + std::to_wstring(thread) + L" : " + text + kLineEnd;
}

std::wstring trace_info_line(const std::wstring& tag, DWORD thread, const std::wstring& where,
                             const std::wstring& text) {
    return tag + std::to_wstring(thread) + L" ^^^^ INFO ^^^^ (" + where + L") : " + text + kLineEnd;
}

std::wstring trace_error_line(const std::wstring& tag, const std::wstring& where, const std::wstring& text) {
    return tag + L"**** ERROR (" + where + L") : " + text + kLineEnd;
}

// Carries no line end: subTraceErrorDesc sends the tail straight after it, and the tail closes the
// line.
std::wstring trace_error_desc_head(const std::wstring& tag, long number, const std::wstring& message) {
    return tag + L"**** ERROR (#" + std::to_wstring(number) + L") " + message;
}

std::wstring trace_error_desc_tail(const std::wstring& description) {
    return L" DESCRIPTION:'" + description + L"'" + kLineEnd;
}

std::wstring trace_error_number_line(const std::wstring& tag, long number, long line, const std::wstring& where,
                                     const std::wstring& description) {
    return tag + L"**** ERROR (#" + std::to_wstring(number) + L") LINE:" + std::to_wstring(line) + L", ID:" + where +
           L", DESC:'" + description + L"' " + kLineEnd;
}

void send_debug_output(const std::wstring& text) {
    // The first call only measures. Length -1 makes the size include the terminating null, which
    // OutputDebugStringA needs, and also ends the text at its first embedded null.
    const int size = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    // A failed conversion drops the line without an error, so tracing does not disturb the caller.
    if (size <= 0) return;
    std::vector<char> ansi(static_cast<size_t>(size));
    if (WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, ansi.data(), size, nullptr, nullptr) <= 0) return;
    OutputDebugStringA(ansi.data());
}

}  // namespace shared

namespace modAPI {

using namespace shared;

void subTrace(const std::wstring& text) { send_debug_output(trace_line(trace_tag(), GetCurrentThreadId(), text)); }

void subTraceInfo(const std::wstring& where, const std::wstring& text) {
    send_debug_output(trace_info_line(trace_tag(), GetCurrentThreadId(), where, text));
}

void subTraceError(const std::wstring& where, const std::wstring& text) {
    send_debug_output(trace_error_line(trace_tag(), where, text));
}

void subTraceErrorDesc(long number, const std::wstring& description, const std::wstring& message) {
    send_debug_output(trace_error_desc_head(trace_tag(), number, message));
    send_debug_output(trace_error_desc_tail(description));
}

void subTraceErrorLine(long number, long line, const std::wstring& where, const std::wstring& description) {
    send_debug_output(trace_error_number_line(trace_tag(), number, line, where, description));
}

}  // namespace modAPI
