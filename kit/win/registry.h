// Small registry helpers over UniqueHKey: create, open, read and write values, delete trees.
#pragma once

#include <optional>
#include <string>

#include "kit/win/handle.h"

namespace kit::win {

// Opens (or with create, creates) root\path; an empty holder when it cannot.
UniqueHKey open_key(HKEY root, const std::wstring& path, REGSAM access = KEY_READ);
UniqueHKey create_key(HKEY root, const std::wstring& path, REGSAM access = KEY_READ | KEY_WRITE);

// name empty: the key's default value.
LSTATUS set_string(HKEY key, const std::wstring& name, const std::wstring& value);
LSTATUS set_dword(HKEY key, const std::wstring& name, DWORD value);
std::optional<std::wstring> get_string(HKEY key, const std::wstring& name);
std::optional<DWORD> get_dword(HKEY key, const std::wstring& name);
bool key_exists(HKEY root, const std::wstring& path);

// Deletes root\path with all its subkeys; a missing key is not an error, an empty path
// (root itself) is refused with ERROR_INVALID_PARAMETER.
LSTATUS delete_tree(HKEY root, const std::wstring& path);

}  // namespace kit::win
