// Strings leave the contacts control as BSTRs made here.
//
// Threads: any.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>

namespace TCX {

// A BSTR of the string's full length (the caller owns it), or a null BSTR for an empty
// string. Throws std::bad_alloc when it cannot be allocated, which the COM barrier turns
// into E_OUTOFMEMORY.
BSTR ToBstr(const std::wstring& text);

}  // namespace TCX
