// Starting the client executable with a URI: its path from HKLM "Software\Tolvo\Phone"
// "TolvoPath", started through the shell with the parameter "/uri:<uri>" in quotes.
//
// Threads: any (the controls call it on the host's user-interface thread).
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace TCX {

// The value "TolvoPath" of the open key: REG_SZ, or REG_EXPAND_SZ expanded, ending with a
// zero character; the path with its zero must take 1 to 260 characters.
std::optional<std::wstring> ReadClientPath(HKEY key);

// True when the shell started the client; nothing is shown to the user.
bool LaunchClientWithUri(const std::wstring& uri);

}  // namespace TCX
