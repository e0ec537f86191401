// One HTTP GET over WinINet, as the update check asks its service: the agent "TEC Web
// Updater", the system's proxy settings, a reload past the cache that writes nothing to
// it, the body read in pieces of 4096 bytes, each turned from the thread's ANSI code page
// into UTF-16 up to its first NUL byte.
// Threads: any (the update worker calls it on its own thread).
#pragma once

#include <windows.h>

#include <string>

namespace tec::update {

// S_OK with the body for a 2xx answer; E_INVALIDARG for an empty address or any other
// status, E_FAIL when the status cannot be read, the system error when the connection or
// a read fails (the text is then empty).
HRESULT HttpGetText(const std::wstring& address, std::wstring& text);

}  // namespace tec::update
