// The module (the add-in's DLL, or a test program) that holds the toolbars' code and
// their bitmap resources.
#pragma once

#include <windows.h>

namespace addin::toolbars {

inline HMODULE own_module() {
    static const char anchor = 0;
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&anchor), &module);
    return module;
}

}  // namespace addin::toolbars
