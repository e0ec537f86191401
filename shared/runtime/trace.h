// Trace lines (DebugTraceLine): one ANSI line ended by CR LF, sent to the debugger output,
// beginning with the module's component tag (" << OUT >> " for the add-in).
//
// The `*_line` functions build the text and are pure; the `modAPI` procedures send it.
// Any thread may trace; the line carries the calling thread's ID. The component name is
// set once at module start-up, before any thread traces.
#pragma once

#include <windows.h>

#include <string>

namespace shared {

// The module's component name inside the tag, a short fixed word ("OUT" by default).
void set_trace_component(const std::wstring& name);
std::wstring trace_tag();

std::wstring trace_line(const std::wstring& tag, DWORD thread, const std::wstring& text);
std::wstring trace_info_line(const std::wstring& tag, DWORD thread, const std::wstring& where,
                             const std::wstring& text);
std::wstring trace_error_line(const std::wstring& tag, const std::wstring& where, const std::wstring& text);
// The two outputs of subTraceErrorDesc: the number with the message, then the description.
std::wstring trace_error_desc_head(const std::wstring& tag, long number, const std::wstring& message);
std::wstring trace_error_desc_tail(const std::wstring& description);
std::wstring trace_error_number_line(const std::wstring& tag, long number, long line, const std::wstring& where,
                                     const std::wstring& description);

// Converts to the ANSI code page and sends it with OutputDebugStringA.
void send_debug_output(const std::wstring& text);

}  // namespace shared

namespace modAPI {

void subTrace(const std::wstring& text);
void subTraceInfo(const std::wstring& where, const std::wstring& text);
void subTraceError(const std::wstring& where, const std::wstring& text);
void subTraceErrorDesc(long number, const std::wstring& description, const std::wstring& message);
void subTraceErrorLine(long number, long line, const std::wstring& where, const std::wstring& description);

}  // namespace modAPI
