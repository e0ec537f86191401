// Starting the client executable with a client URI ("/uri:"), for every command that
// starts the client. Callable on any thread.
#pragma once

#include <windows.h>

#include <string>

#include "kit/win/handle.h"

namespace tec {

// Starts executable with the command line of client_command_line.h for uri (E_INVALIDARG
// when it refuses them), inheriting no handles; the process, when asked for.
HRESULT LaunchClient(const std::wstring& executable, const std::wstring& uri,
                     kit::win::UniqueKernelHandle* process = nullptr);

// Reads the client path (its failure is returned; an empty path gives E_UNEXPECTED),
// and launches the client with the URI. S_OK once the start was asked for, whether or
// not the process came up; E_INVALIDARG for a URI or path that is refused.
HRESULT StartClientWithUri(const std::wstring& uri);

}  // namespace tec
