// Starting the client executable with a client URI (subRunClientURI) and the library's
// registry reader (fncGetRegString). Threads: any.
#pragma once

#include <windows.h>

#include <string>

namespace dlgactions {

// Reads a REG_SZ value with the ANSI functions into 1024 bytes (its NUL included): true
// and the text when read; false and the empty text when the key or value is missing, is
// longer, or is of another type.
bool fncGetRegString(HKEY root, const std::wstring& key, const std::wstring& name, std::wstring& text);

// Starts the program of HKLM "Software\Tolvo\Phone" "TolvoPath" as the application, with
// the command line of action_rules.h (one "/uri:<uri>" argument), in a normal activated
// window, without waiting. Nothing when the path is missing or refused; a failing start
// raises a Fault.
void subRunClientURI(const std::wstring& uri);

// Starts a program as the application (its path quoted), in a normal activated window,
// without waiting; false when it cannot be started.
bool start_program(const std::wstring& path, std::wstring command_line);

}  // namespace dlgactions
