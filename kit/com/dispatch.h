// IDispatch for a dual interface, served by the type library embedded in this module,
// so that the member order and DISPIDs of the IDL are the only contract.
//
// Dispatch<I> and LateBoundDispatch (late_bound.h) answer GetTypeInfoCount, GetTypeInfo
// and GetIDsOfNames alike, through the functions below: one type information when the
// type library has the interface, none otherwise, and DISP_E_UNKNOWNNAME for a name it
// does not hold. Invoke is guarded: no exception leaves it. The interface methods it
// reaches through the type library run inside the platform's frames, so each of them
// guards itself (kit/com/guard.h).
#pragma once

#include <windows.h>
#include <ole2.h>

#include "kit/com/com_ptr.h"
#include "kit/com/guard.h"
#include "kit/com/module.h"

namespace kit::com {

// Loads the type library resource `index` of this module (1 is the first TYPELIB
// resource) and returns the type information of `iid`; null when either is missing.
ComPtr<ITypeInfo> module_type_info(REFIID iid, int index = 1);

// The type-information members of IDispatch for an object described by `info` (null
// when the module's type library lacks it).
HRESULT dispatch_type_info_count(ITypeInfo* info, UINT* count) noexcept;
HRESULT dispatch_type_info(ITypeInfo* info, UINT index, ITypeInfo** out) noexcept;
HRESULT dispatch_ids_of_names(ITypeInfo* info, REFIID riid, LPOLESTR* names, UINT count, DISPID* ids) noexcept;

template <class I, int TypeLibIndex = 1>
class Dispatch : public I {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* count) override { return dispatch_type_info_count(type_info(), count); }
    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
        return dispatch_type_info(type_info(), index, info);
    }
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        return dispatch_ids_of_names(type_info(), riid, names, count, ids);
    }
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excep, UINT* arg_err) override {
        if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
        return guarded([&] {
            ITypeInfo* ti = type_info();
            if (!ti) return DISP_E_MEMBERNOTFOUND;
            return ti->Invoke(static_cast<I*>(this), id, flags, params, result, excep, arg_err);
        });
    }

    // The type information of I, loaded once per module; null when it cannot be loaded.
    static ITypeInfo* type_info() noexcept {
        static const ComPtr<ITypeInfo> info = load();
        return info.get();
    }

private:
    static ComPtr<ITypeInfo> load() noexcept {
        ComPtr<ITypeInfo> info;
        guarded([&] {
            info = module_type_info(__uuidof(I), TypeLibIndex);
            return S_OK;
        });
        return info;
    }
};

}  // namespace kit::com
