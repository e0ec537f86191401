// Calling an object late-bound, by member name, as a VB-style caller does: the name is
// looked up with GetIDsOfNames, the arguments are passed in declaration order.
//
//   Variant bars;
//   HRESULT hr = late_get(explorer.get(), L"CommandBars", bars);
//   hr = late_call(bar_object, L"Add", result, {Variant(L"My bar"), Variant(1L), missing(), Variant(true)});
//   hr = late_invoke(folders, L"Add", DISPATCH_METHOD, {Variant(L"Calls")}, {{L"Type", Variant(4L)}}, &result);
//
// A failure keeps the callee's EXCEPINFO text in `LateCallError` when the caller asks for
// it. Callable on any thread that may call the object.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/variant.h"

namespace kit::com {

// An omitted optional argument.
inline Variant missing() {
    Variant v;
    V_VT(v.ptr()) = VT_ERROR;
    V_ERROR(v.ptr()) = DISP_E_PARAMNOTFOUND;
    return v;
}

struct LateCallError {
    HRESULT code = S_OK;     // the callee's scode when it raised an exception
    std::wstring description;
};

// An argument passed by name, as VB's `obj.Method Name:=value`.
struct NamedArg {
    const wchar_t* name;
    Variant value;
};

// The call as Invoke answers it: DISP_E_EXCEPTION when the callee raised an error, whose
// code and text are then in `error`. Positional arguments in declaration order, then named
// ones (any order); a put's value is the last positional argument. A named argument that
// the member does not declare fails with DISP_E_UNKNOWNNAME.
inline HRESULT late_dispatch(IDispatch* object, const wchar_t* name, WORD flags, const std::vector<Variant>& args,
                             const std::vector<NamedArg>& named, Variant* result, LateCallError* error = nullptr) {
    if (!object || !name) return E_POINTER;
    // One look-up for the member and its argument names: ids[0] is the member.
    std::vector<LPOLESTR> names{const_cast<LPOLESTR>(name)};
    for (const NamedArg& arg : named) {
        if (!arg.name) return E_POINTER;
        names.push_back(const_cast<LPOLESTR>(arg.name));
    }
    std::vector<DISPID> ids(names.size(), DISPID_UNKNOWN);
    HRESULT hr = object->GetIDsOfNames(IID_NULL, names.data(), static_cast<UINT>(names.size()), LOCALE_USER_DEFAULT,
                                       ids.data());
    if (FAILED(hr)) return hr;
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    // DISPPARAMS hold the named arguments first, in the order of their DISPIDs, then the
    // positional ones last first. The value of a put is the named DISPID_PROPERTYPUT.
    std::vector<VARIANT> packed;
    std::vector<DISPID> named_ids;
    packed.reserve(args.size() + named.size());
    if (put && !args.empty()) {
        packed.push_back(args.back().get());
        named_ids.push_back(DISPID_PROPERTYPUT);
    }
    for (size_t i = 0; i < named.size(); ++i) {
        packed.push_back(named[i].value.get());
        named_ids.push_back(ids[i + 1]);
    }
    const size_t positional = put && !args.empty() ? args.size() - 1 : args.size();
    for (size_t i = positional; i-- > 0;) packed.push_back(args[i].get());
    DISPPARAMS params{packed.empty() ? nullptr : packed.data(), named_ids.empty() ? nullptr : named_ids.data(),
                      static_cast<UINT>(packed.size()), static_cast<UINT>(named_ids.size())};
    EXCEPINFO excep{};
    UINT arg_error = 0;
    Variant out;
    hr = object->Invoke(ids[0], IID_NULL, LOCALE_USER_DEFAULT, flags, &params, out.put(), &excep, &arg_error);
    if (hr == DISP_E_EXCEPTION) {
        if (excep.pfnDeferredFillIn) excep.pfnDeferredFillIn(&excep);
        Bstr description = Bstr::adopt(excep.bstrDescription);
        Bstr source = Bstr::adopt(excep.bstrSource);
        Bstr help = Bstr::adopt(excep.bstrHelpFile);
        HRESULT code = excep.scode ? excep.scode : HRESULT(0x800A0000L | excep.wCode);
        if (error) *error = {code, description.str()};
        return hr;
    }
    if (SUCCEEDED(hr) && result) *result = std::move(out);
    return hr;
}

// The same, with a raised error answered by its own code, as VB's Err.Number reads it.
inline HRESULT late_invoke(IDispatch* object, const wchar_t* name, WORD flags, const std::vector<Variant>& args,
                           const std::vector<NamedArg>& named, Variant* result, LateCallError* error = nullptr) {
    LateCallError raised;
    HRESULT hr = late_dispatch(object, name, flags, args, named, result, &raised);
    if (hr != DISP_E_EXCEPTION) return hr;
    if (error) *error = raised;
    return raised.code;
}

inline HRESULT late_invoke(IDispatch* object, const wchar_t* name, WORD flags, const std::vector<Variant>& args,
                           Variant* result, LateCallError* error = nullptr) {
    return late_invoke(object, name, flags, args, {}, result, error);
}

// A property get, or a method called as VB calls one that returns a value.
inline HRESULT late_get(IDispatch* object, const wchar_t* name, Variant& result, const std::vector<Variant>& args = {},
                        LateCallError* error = nullptr) {
    return late_invoke(object, name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, args, &result, error);
}
inline HRESULT late_call(IDispatch* object, const wchar_t* name, Variant& result, const std::vector<Variant>& args = {},
                         LateCallError* error = nullptr) {
    return late_invoke(object, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, &result, error);
}
inline HRESULT late_put(IDispatch* object, const wchar_t* name, const Variant& value, LateCallError* error = nullptr) {
    return late_invoke(object, name, DISPATCH_PROPERTYPUT, {value}, nullptr, error);
}
inline HRESULT late_put_ref(IDispatch* object, const wchar_t* name, const Variant& value,
                            LateCallError* error = nullptr) {
    return late_invoke(object, name, DISPATCH_PROPERTYPUTREF, {value}, nullptr, error);
}

// The object a call returned (VT_DISPATCH, or VT_UNKNOWN answering IDispatch); empty otherwise.
inline ComPtr<IDispatch> object_of(const Variant& v) {
    if (v.vt() == VT_DISPATCH) return ComPtr<IDispatch>(V_DISPATCH(&v.get()));
    if (v.vt() == VT_UNKNOWN && V_UNKNOWN(&v.get())) return ComPtr<IUnknown>(V_UNKNOWN(&v.get())).try_query<IDispatch>();
    return nullptr;
}

// Reads a member that yields an object; E_NOINTERFACE when the value is no object.
inline HRESULT late_get_object(IDispatch* object, const wchar_t* name, ComPtr<IDispatch>& out,
                               const std::vector<Variant>& args = {}) {
    Variant v;
    HRESULT hr = late_get(object, name, v, args);
    if (FAILED(hr)) return hr;
    out = object_of(v);
    return out ? S_OK : E_NOINTERFACE;
}

}  // namespace kit::com
