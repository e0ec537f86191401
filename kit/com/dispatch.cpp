/*
 * Finds an interface's type information in this module's type library and answers the
 * type-information members of IDispatch from an ITypeInfo that may be null.
 */
#include "kit/com/dispatch.h"

#include <string>

namespace kit::com {

ComPtr<ITypeInfo> module_type_info(REFIID iid, int index) {
    std::wstring path = Module::file_path();
    // LoadTypeLibEx accepts a resource number after the file path: index 2 appends "\2", while
    // index 1 is its default and needs no suffix.
    if (index != 1) path += L"\\" + std::to_wstring(index);
    ComPtr<ITypeLib> lib;
    ComPtr<ITypeInfo> info;
    if (SUCCEEDED(LoadTypeLibEx(path.c_str(), REGKIND_NONE, lib.put()))) lib->GetTypeInfoOfGuid(iid, info.put());
    return info;
}

HRESULT dispatch_type_info_count(ITypeInfo* info, UINT* count) noexcept {
    if (!count) return E_POINTER;
    *count = info ? 1 : 0;
    return S_OK;
}

HRESULT dispatch_type_info(ITypeInfo* info, UINT index, ITypeInfo** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    if (!info) return TYPE_E_ELEMENTNOTFOUND;
    // The caller gets its own reference and must release it.
    info->AddRef();
    *out = info;
    return S_OK;
}

HRESULT dispatch_ids_of_names(ITypeInfo* info, REFIID riid, LPOLESTR* names, UINT count, DISPID* ids) noexcept {
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (count == 0) return S_OK;
    if (!names || !ids) return E_POINTER;
    // Preset before the null check, so that return also leaves every id defined.
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    if (!info) return DISP_E_UNKNOWNNAME;
    return DispGetIDsOfNames(info, names, count, ids);
}

}  // namespace kit::com
