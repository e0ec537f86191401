// Reading text values from the registry, and the client's executable path.
// Callable on any thread.
#pragma once

#include <windows.h>

#include <string>

namespace tec {

// A REG_SZ or REG_EXPAND_SZ value (not expanded), trailing zeros dropped. Another type
// gives HRESULT_FROM_WIN32(ERROR_INVALID_DATA), a missing value the registry's error, an
// empty value S_FALSE with text untouched.
HRESULT RegReadString(HKEY key, const wchar_t* name, std::wstring& text);
HRESULT RegOpenReadString(HKEY root, const wchar_t* subkey, const wchar_t* name, std::wstring& text);

// "TolvoPath" of "Software\Tolvo\Phone", under HKEY_CURRENT_USER, else HKEY_LOCAL_MACHINE;
// the text found (possibly empty) and the result of the last read.
HRESULT GetClientPath(std::wstring& path);

}  // namespace tec
