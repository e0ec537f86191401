// Starting the client executable with a client URI ("/uri:"), for every command that
// starts the client. Callable on any thread.
#pragma once

#include <windows.h>

#include <string>

namespace tec {

// Reads the client path (its failure is returned; an empty path gives E_UNEXPECTED),
// builds the command line of client_command_line.h (a URI or path it refuses gives
// E_INVALIDARG) and starts the executable by its quoted path, inheriting no handles.
// S_OK once the start was asked for, whether or not the process came up.
HRESULT StartClientWithUri(const std::wstring& uri);

}  // namespace tec
