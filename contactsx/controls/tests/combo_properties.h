// A stand-in for the combo control as its property page sees it: the page's properties
// (SortStyle, SortBy, MaxRows) as 16-bit numbers by name, with every put kept in order.
//
// Threads: the caller's (its single-threaded apartment).
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <utility>
#include <vector>

#include "kit/com/object.h"

namespace TCX::testing {

// A property's DISPID is its position in `values` plus one: SortStyle is 1, SortBy 2, MaxRows 3.
// GetIDsOfNames hands these out and Invoke subtracts the one again, so the entries must keep their
// order while a caller holds ids.
class ComboProperties : public kit::com::ObjectRoot<ComboProperties>, public IDispatch {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;

    std::vector<std::pair<std::wstring, long>> values{{L"SortStyle", 0}, {L"SortBy", 0}, {L"MaxRows", 15}};
    std::vector<std::wstring> puts;  // "name=value"

    // Compares names exactly, while GetIDsOfNames ignores case: L"sortby" gives -1 here but DISPID
    // 2 there.
    long value(const std::wstring& name) const {
        for (const auto& [key, value] : values)
            if (key == name) return value;
        return -1;
    }

    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        for (UINT i = 0; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
            for (size_t k = 0; k < values.size(); ++k)
                if (_wcsicmp(names[i], values[k].first.c_str()) == 0) ids[i] = static_cast<DISPID>(k + 1);
            // The first unknown name ends the lookup, so the ids after it stay unwritten.
            if (ids[i] == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
        }
        return S_OK;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                        UINT*) override {
        if (id < 1 || static_cast<size_t>(id) > values.size()) return DISP_E_MEMBERNOTFOUND;
        auto& [name, value] = values[static_cast<size_t>(id - 1)];
        // Without the put flag the call is answered as a read.
        if (flags & DISPATCH_PROPERTYPUT) {
            if (!params || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
            VARIANT number;
            VariantInit(&number);
            // Converts before anything is stored, so a put that fails leaves both `values` and
            // `puts` as they were. The text "4" is accepted as 4. A VT_I4 owns nothing, hence no
            // VariantClear.
            if (FAILED(VariantChangeType(&number, &params->rgvarg[0], 0, VT_I4))) return DISP_E_TYPEMISMATCH;
            value = V_I4(&number);
            puts.push_back(name + L"=" + std::to_wstring(value));
            return S_OK;
        }
        if (!result) return E_POINTER;
        // Reads answer VT_I2 whatever type was put.
        V_VT(result) = VT_I2;
        V_I2(result) = static_cast<short>(value);
        return S_OK;
    }
};

}  // namespace TCX::testing
