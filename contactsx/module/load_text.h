// Texts of the library's string table, with the name a caller falls back on when the
// table lacks the id.
//
// Threads: any.
#pragma once

#include <windows.h>

#include <string>

namespace TCX {

std::wstring LoadTextOrDefault(HINSTANCE module, UINT id, const std::wstring& fallback);

}  // namespace TCX
