// The FileVersion text of a file's version resource. Callable on any thread.
#pragma once

#include <windows.h>

#include <string>

namespace tec {

// Tries the language and code-page pairs of "\VarFileInfo\Translation" in order and takes
// the first non-empty "\StringFileInfo\<lang><cp>\FileVersion"; language is the system's
// name of that pair's language. No resource: the system error; no pair with a value: E_FAIL.
HRESULT GetFileVersion(const wchar_t* path, std::wstring& version, std::wstring& language);

}  // namespace tec
