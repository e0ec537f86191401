// The library's self-registration, in its own order and with its own codes: the AppID,
// then the automation classes, then the type library (SELFREG_E_TYPELIB), then the
// controls (SELFREG_E_CLASS). A registration that fails part-way removes what it wrote.
//
// Threads: any (regsvr32's).
#pragma once

#include <windows.h>
#include <olectl.h>

#include <string>

namespace TCX {

// Under `root` (HKEY_CLASSES_ROOT, or a scratch key in tests) for the module at `path`;
// with_typelib registers the module's type library (only into the real root).
HRESULT RegisterLibrary(HKEY root, const std::wstring& path, bool with_typelib);
HRESULT UnregisterLibrary(HKEY root, const std::wstring& path, bool with_typelib);

HRESULT RegisterServer();
HRESULT UnregisterServer();

}  // namespace TCX
