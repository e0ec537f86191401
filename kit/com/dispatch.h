// IDispatch for a dual interface, served by the type library embedded in this module,
// so that the member order and DISPIDs of the IDL are the only contract.
#pragma once

#include <windows.h>
#include <ole2.h>

#include "kit/com/com_ptr.h"
#include "kit/com/module.h"

namespace kit::com {

// Loads the type library resource `index` of this module (1 is the first TYPELIB
// resource) and returns the type information of `iid`; null when either is missing.
ComPtr<ITypeInfo> module_type_info(REFIID iid, int index = 1);

template <class I, int TypeLibIndex = 1>
class Dispatch : public I {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 1;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
        if (!info) return E_POINTER;
        *info = nullptr;
        if (index != 0) return DISP_E_BADINDEX;
        ITypeInfo* ti = type_info();
        if (!ti) return TYPE_E_ELEMENTNOTFOUND;
        ti->AddRef();
        *info = ti;
        return S_OK;
    }
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
        ITypeInfo* ti = type_info();
        if (!ti) return E_FAIL;
        return DispGetIDsOfNames(ti, names, count, ids);
    }
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excep, UINT* arg_err) override {
        if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
        ITypeInfo* ti = type_info();
        if (!ti) return E_FAIL;
        return ti->Invoke(static_cast<I*>(this), id, flags, params, result, excep, arg_err);
    }

    // The type information of I, loaded once per module.
    static ITypeInfo* type_info() {
        static const ComPtr<ITypeInfo> info = module_type_info(__uuidof(I), TypeLibIndex);
        return info.get();
    }
};

}  // namespace kit::com
