// Reading and writing one registry value at a time, as the add-in and the dialog
// libraries store their settings: texts as REG_SZ, numbers and Booleans as REG_DWORD
// (True as -1), whatever the text looks like, so "0042" stays the text "0042".
//
// Each call opens and closes its own key. Any thread.
#pragma once

#include <windows.h>

#include <string>

#include "kit/com/variant.h"

namespace shared {

// The predefined root key that a Long such as 0x80000001 names (sign-extended on 64-bit).
HKEY root_key(long root) noexcept;

}  // namespace shared

namespace modAPI {

// True when root\key can be opened.
bool fncRegKeyExists(long root, const std::wstring& key);
// A REG_SZ value as its text up to the first NUL, a REG_DWORD value as a Long (VT_I4);
// a missing key or value, or any other type, as the empty text.
kit::com::Variant fncRegRead(long root, const std::wstring& key, const std::wstring& name);
// Creates the key path when missing. A text is written without its leading and trailing
// blanks as REG_SZ; an empty value as REG_DWORD 0; any other value converted to a 32-bit
// integer as REG_DWORD. Registry failures are not reported; a value without an integer
// conversion (Null, an object, a number too large) raises a Fault after the key is closed.
void subRegWrite(long root, const std::wstring& key, const std::wstring& name, const kit::com::Variant& value);

}  // namespace modAPI
