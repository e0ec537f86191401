// Every key and value under a registry key, for tests that check a registration key by key.
// Threads: any.
#pragma once

#include <windows.h>

#include <map>
#include <string>

namespace kit::testing {

// Adds root\path's values as "path|value name" -> data (REG_SZ data, "?" for other types)
// and its subkeys as "path\\sub" -> "", all the way down.
void dump_registry(HKEY root, const std::wstring& path, std::map<std::wstring, std::wstring>& out);

}  // namespace kit::testing
