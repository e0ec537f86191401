#include "kit/com/dispatch.h"

#include <string>

namespace kit::com {

ComPtr<ITypeInfo> module_type_info(REFIID iid, int index) {
    std::wstring path = Module::file_path();
    if (index != 1) path += L"\\" + std::to_wstring(index);
    ComPtr<ITypeLib> lib;
    ComPtr<ITypeInfo> info;
    if (SUCCEEDED(LoadTypeLibEx(path.c_str(), REGKIND_NONE, lib.put()))) lib->GetTypeInfoOfGuid(iid, info.put());
    return info;
}

}  // namespace kit::com
