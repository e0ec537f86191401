// A test double reached late-bound: an IDispatch whose members are named functions, for
// the e-mail component's objects that the add-in's helpers call by name.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kit/com/object.h"
#include "kit/com/variant.h"

namespace addin_testing {

// A member's DISPID is its position in the map, counted from 1: with "Body" and "To", Body is 1
// and To is 2. GetIDsOfNames and Invoke both walk the map in that order, so it must not change
// once ids are handed out.
class NamedObject : public kit::com::ObjectRoot<NamedObject>, public IDispatch {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;
    // Arguments in declaration order; the result goes to the Variant.
    using Member = std::function<HRESULT(const std::vector<kit::com::Variant>& args, kit::com::Variant& result)>;

    static kit::com::ComPtr<IDispatch> make(std::map<std::wstring, Member> members) {
        kit::com::ComObject<NamedObject>* object = nullptr;
        kit::com::ComObject<NamedObject>::create_instance(&object);
        object->members_ = std::move(members);
        return kit::com::ComPtr<IDispatch>::adopt(object);
    }

    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Only the first name is looked up, ignoring case. Further names, which would be named
    // arguments, get DISPID_UNKNOWN and make the call fail.
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        HRESULT hr = S_OK;
        for (UINT i = 0; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
            DISPID id = 1;
            for (const auto& m : members_) {
                if (i == 0 && _wcsicmp(m.first.c_str(), names[0]) == 0) ids[0] = id;
                ++id;
            }
            if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                        UINT*) override {
        DISPID at = 1;
        for (auto& m : members_) {
            if (at++ != id) continue;
            std::vector<kit::com::Variant> args;
            // Automation passes arguments last first, so counting down restores declaration order:
            // three arguments are read from rgvarg[2], [1], [0].
            for (UINT i = params ? params->cArgs : 0; i-- > 0;) args.emplace_back(params->rgvarg[i]);
            kit::com::Variant out;
            HRESULT hr = m.second(args, out);
            // The caller takes over the value only on success and if it asked for one; otherwise
            // out frees it.
            if (SUCCEEDED(hr) && result) out.detach_to(result);
            return hr;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    std::map<std::wstring, Member> members_;
};

}  // namespace addin_testing
