// IDispatch for objects that callers reach only late-bound, by name.
//
// The names, argument names and DISPIDs come from a dispinterface of the module's type
// library (its "shape"); the object answers every call in one function that sees the
// member and its arguments as plain values:
//
//   class CThing : public kit::com::ObjectRoot<CThing>, public kit::com::LateBoundDispatch {
//   public:
//       using Interfaces = kit::com::InterfaceList<IDispatch>;
//       CThing() : LateBoundDispatch(DispatchShape::of(DIID_Thing)) {}
//       HRESULT invoke(DispatchCall& call, Variant& result) override {
//           if (call.is(L"Count")) { result = Variant(3L); return S_OK; }
//           return DISP_E_MEMBERNOTFOUND;
//       }
//   };
//
// What a VB-style caller does is accepted: a method called as a property get and the
// reverse, DISPATCH_PROPERTYPUT and DISPATCH_PROPERTYPUTREF alike, omitted and named
// arguments, arguments by reference. A failure becomes DISP_E_EXCEPTION with an
// EXCEPINFO whose scode is the failure and whose text is what the object reported
// through report_error (or the member's name); an exception thrown by `invoke` becomes
// the same with E_OUTOFMEMORY or E_UNEXPECTED. Malformed arguments are refused before
// `invoke` sees them: more named arguments than arguments or more arguments than the
// member declares (DISP_E_BADPARAMCOUNT), a named argument the member does not have
// (DISP_E_PARAMNOTFOUND, its index in *puArgErr).
//
// Objects of this kind are called on the thread of their apartment; the shape cache is
// shared by the module and guarded.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/guard.h"
#include "kit/com/variant.h"

namespace kit::com {

struct MemberInfo {
    DISPID id = DISPID_UNKNOWN;
    std::wstring name;  // as spelled in the type library
    bool gettable = false;  // a property get or a method
    bool puttable = false;  // a property put or put-by-reference
    VARTYPE result_type = VT_EMPTY;  // declared type of the get or method result
    VARTYPE put_type = VT_EMPTY;     // declared type of the value of a put
    UINT parameters = 0;             // declared parameters of the get or method
    UINT put_parameters = 0;         // declared parameters of the put, its value not counted
    bool any_count = false;          // takes a variable number of arguments
};

// One dispinterface of the module's type library and its members by DISPID.
class DispatchShape {
public:
    // The shape of iid in TYPELIB resource `typelib_index`, loaded once per module. A
    // missing interface gives an empty shape whose calls all fail.
    static const DispatchShape& of(REFIID iid, int typelib_index = 1) {
        static std::mutex mutex;
        static std::map<std::pair<std::wstring, int>, std::unique_ptr<DispatchShape>> shapes;
        wchar_t key[40] = {};
        StringFromGUID2(iid, key, 40);
        std::lock_guard<std::mutex> guard(mutex);
        auto& slot = shapes[{key, typelib_index}];
        if (!slot) slot.reset(new DispatchShape(iid, module_type_info(iid, typelib_index)));
        return *slot;
    }

    REFIID iid() const noexcept { return iid_; }
    ITypeInfo* type_info() const noexcept { return info_.get(); }
    // The interface name, without the leading "_" that hidden default interfaces carry.
    const std::wstring& type_name() const noexcept { return type_name_; }
    const MemberInfo* member(DISPID id) const {
        auto it = members_.find(id);
        return it == members_.end() ? nullptr : &it->second;
    }

private:
    DispatchShape(REFIID iid, ComPtr<ITypeInfo> info) : iid_(iid), info_(std::move(info)) {
        if (!info_) return;
        Bstr name;
        if (SUCCEEDED(info_->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr))) {
            type_name_ = name.str();
            if (!type_name_.empty() && type_name_[0] == L'_') type_name_.erase(0, 1);
        }
        TYPEATTR* attr = nullptr;
        if (FAILED(info_->GetTypeAttr(&attr))) return;
        const WORD functions = attr->cFuncs;
        info_->ReleaseTypeAttr(attr);
        for (WORD i = 0; i < functions; ++i) {
            FUNCDESC* f = nullptr;
            if (FAILED(info_->GetFuncDesc(i, &f))) continue;
            MemberInfo& m = members_[f->memid];
            m.id = f->memid;
            if (m.name.empty()) {
                Bstr member_name;
                UINT got = 0;
                if (SUCCEEDED(info_->GetNames(f->memid, member_name.put(), 1, &got))) m.name = member_name.str();
            }
            if (f->cParamsOpt == -1) m.any_count = true;
            if (f->invkind & (INVOKE_FUNC | INVOKE_PROPERTYGET)) {
                m.gettable = true;
                m.result_type = f->elemdescFunc.tdesc.vt;
                m.parameters = static_cast<UINT>(f->cParams);
            } else {
                m.puttable = true;
                if (f->cParams > 0) {
                    m.put_type = f->lprgelemdescParam[f->cParams - 1].tdesc.vt;
                    m.put_parameters = static_cast<UINT>(f->cParams - 1);
                }
            }
            info_->ReleaseFuncDesc(f);
        }
    }

    IID iid_;
    ComPtr<ITypeInfo> info_;
    std::wstring type_name_;
    std::map<DISPID, MemberInfo> members_;
};

// A call as the caller made it, with its arguments in declaration order. Made only from
// DISPPARAMS that check_arguments accepted.
class DispatchCall {
public:
    DispatchCall(const MemberInfo& member, WORD flags, const DISPPARAMS* params)
        : member_(member),
          put_((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0),
          put_ref_((flags & DISPATCH_PROPERTYPUTREF) != 0 && (flags & DISPATCH_PROPERTYPUT) == 0) {
        if (!params) return;
        const UINT named = params->cNamedArgs;
        const UINT positional = params->cArgs - named;
        auto keep = [](const VARIANT& v) {
            Variant copy;
            VariantCopyInd(copy.put(), const_cast<VARIANT*>(&v));
            return copy;
        };
        for (UINT i = 0; i < positional; ++i) set(i, keep(params->rgvarg[params->cArgs - 1 - i]));
        for (UINT k = 0; k < named; ++k) {
            DISPID slot = params->rgdispidNamedArgs[k];
            if (slot == DISPID_PROPERTYPUT) value_ = keep(params->rgvarg[k]);
            else if (slot >= 0) set(static_cast<size_t>(slot), keep(params->rgvarg[k]));
        }
        // A put without a named value carries its value as the last positional argument.
        if (put_ && !value_ && !args_.empty() && positional > 0) {
            value_ = std::move(args_[positional - 1]);
            args_.erase(args_.begin() + (positional - 1));
        }
    }

    const MemberInfo& member() const noexcept { return member_; }
    bool is(const wchar_t* name) const { return member_.name == name; }
    bool is_put() const noexcept { return put_; }
    // A put by reference (VB's Set), as opposed to a put of a value; both are puts.
    bool is_put_ref() const noexcept { return put_ref_; }

    // The value of a put; null for a get or a method.
    const VARIANT* value() const { return value_ ? &value_->get() : nullptr; }
    // Argument i; null when it was not given or given as "missing".
    const VARIANT* arg(size_t i) const {
        if (i >= args_.size() || !args_[i]) return nullptr;
        const VARIANT& v = args_[i]->get();
        if (V_VT(&v) == VT_ERROR && V_ERROR(&v) == DISP_E_PARAMNOTFOUND) return nullptr;
        if (V_VT(&v) == VT_EMPTY) return nullptr;
        return &v;
    }
    std::optional<std::wstring> text(size_t i) const { return convert_text(arg(i)); }
    std::optional<long> number(size_t i) const { return convert_number(arg(i)); }
    std::optional<bool> flag(size_t i) const { return convert_flag(arg(i)); }
    // An object argument (VT_DISPATCH or VT_UNKNOWN that answers IDispatch).
    ComPtr<IDispatch> object(size_t i) const { return convert_object(arg(i)); }

    std::optional<std::wstring> value_text() const { return convert_text(value()); }
    std::optional<long> value_number() const { return convert_number(value()); }
    std::optional<bool> value_flag() const { return convert_flag(value()); }
    ComPtr<IDispatch> value_object() const { return convert_object(value()); }

    static std::optional<std::wstring> convert_text(const VARIANT* v) {
        if (!v) return std::nullopt;
        return Variant::to_string(*v);
    }
    static std::optional<long> convert_number(const VARIANT* v) {
        if (!v) return std::nullopt;
        return Variant::to_long(*v);
    }
    static std::optional<bool> convert_flag(const VARIANT* v) {
        if (!v) return std::nullopt;
        Variant tmp;
        if (FAILED(VariantChangeType(tmp.put(), const_cast<VARIANT*>(v), 0, VT_BOOL))) return std::nullopt;
        return V_BOOL(&tmp.get()) != VARIANT_FALSE;
    }
    static ComPtr<IDispatch> convert_object(const VARIANT* v) {
        if (!v) return nullptr;
        if (V_VT(v) == VT_DISPATCH) return ComPtr<IDispatch>(V_DISPATCH(v));
        if (V_VT(v) == VT_UNKNOWN && V_UNKNOWN(v)) return ComPtr<IUnknown>(V_UNKNOWN(v)).try_query<IDispatch>();
        return nullptr;
    }

private:
    void set(size_t i, Variant v) {
        if (args_.size() <= i) args_.resize(i + 1);
        args_[i] = std::move(v);
    }

    const MemberInfo& member_;
    bool put_;
    bool put_ref_;
    std::vector<std::optional<Variant>> args_;
    std::optional<Variant> value_;
};

inline bool is_missing(const VARIANT& v) noexcept {
    return V_VT(&v) == VT_ERROR && V_ERROR(&v) == DISP_E_PARAMNOTFOUND;
}

// Checks DISPPARAMS against the member before anything reads them: counts, pointers and
// named DISPIDs (which index the argument list, so they must be bounded).
inline HRESULT check_arguments(const MemberInfo& member, bool put, const DISPPARAMS* params, UINT* arg_err) {
    if (!params) return S_OK;
    if (params->cNamedArgs > params->cArgs) return DISP_E_BADPARAMCOUNT;
    if (params->cArgs > 0 && !params->rgvarg) return E_INVALIDARG;
    if (params->cNamedArgs > 0 && !params->rgdispidNamedArgs) return E_INVALIDARG;
    const UINT declared = put ? member.put_parameters : member.parameters;
    bool named_value = false;
    for (UINT k = 0; k < params->cNamedArgs; ++k) {
        const DISPID slot = params->rgdispidNamedArgs[k];
        if (put && slot == DISPID_PROPERTYPUT) {
            named_value = true;
            continue;
        }
        if (slot < 0 || (!member.any_count && static_cast<UINT>(slot) >= declared)) {
            if (arg_err) *arg_err = k;
            return DISP_E_PARAMNOTFOUND;
        }
    }
    // Omitted arguments at the end count as not given.
    UINT positional = params->cArgs - params->cNamedArgs;
    for (UINT last = params->cNamedArgs; positional > 0 && is_missing(params->rgvarg[last]); ++last) --positional;
    const UINT allowed = declared + (put && !named_value ? 1 : 0);
    if (!member.any_count && positional > allowed) return DISP_E_BADPARAMCOUNT;
    return S_OK;
}

class LateBoundDispatch : public IDispatch {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        return dispatch_type_info_count(shape_->type_info(), count);
    }
    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
        return dispatch_type_info(shape_->type_info(), index, info);
    }
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        return dispatch_ids_of_names(shape_->type_info(), riid, names, count, ids);
    }
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excep, UINT* arg_err) override {
        if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
        if (result) VariantInit(result);
        const MemberInfo* member = shape_->member(id);
        if (!member) return DISP_E_MEMBERNOTFOUND;
        const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
        if (put ? !member->puttable : !member->gettable) return DISP_E_MEMBERNOTFOUND;
        HRESULT hr = check_arguments(*member, put, params, arg_err);
        if (FAILED(hr)) return hr;
        Variant out;
        hr = guarded([&] {
            DispatchCall call(*member, flags, params);
            if (put && !call.value()) return DISP_E_PARAMNOTOPTIONAL;
            SetErrorInfo(0, nullptr);
            return invoke(call, out);
        });
        if (SUCCEEDED(hr)) {
            if (result && !put) return out.detach_to(result);
            return S_OK;
        }
        if (HRESULT_FACILITY(hr) == FACILITY_DISPATCH && hr != DISP_E_EXCEPTION) return hr;
        if (excep) fill_exception(*excep, hr, *member);
        return DISP_E_EXCEPTION;
    }

    const DispatchShape& shape() const noexcept { return *shape_; }

protected:
    explicit LateBoundDispatch(const DispatchShape& shape) : shape_(&shape) {}
    void set_shape(const DispatchShape& shape) noexcept { shape_ = &shape; }

    // Answers one call: the result goes to `result`; a failure code makes it an error.
    virtual HRESULT invoke(DispatchCall& call, Variant& result) = 0;

private:
    void fill_exception(EXCEPINFO& excep, HRESULT hr, const MemberInfo& member) const noexcept {
        excep = EXCEPINFO{};
        excep.scode = hr;
        guarded([&] {
            describe_failure(excep, member);
            return S_OK;
        });
    }
    void describe_failure(EXCEPINFO& excep, const MemberInfo& member) const {
        ComPtr<IErrorInfo> info;
        Bstr description;
        Bstr source;
        if (GetErrorInfo(0, info.put()) == S_OK && info) {
            info->GetDescription(description.put());
            info->GetSource(source.put());
        }
        if (description.length() == 0) description = Bstr(shape_->type_name() + L"." + member.name + L" failed");
        if (source.length() == 0) source = Bstr(shape_->type_name());
        excep.bstrDescription = description.detach();
        excep.bstrSource = source.detach();
    }

    const DispatchShape* shape_;
};

}  // namespace kit::com
