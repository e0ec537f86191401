/*
 * Carries a late-bound call from the caller to the object that answers it. invoke screens the call
 * by version, injected fault and the object's own check, answers the members shared by all
 * objects, and leaves the rest to the derived class's member. GetIDsOfNames and
 * FindConnectionPoint consult the version table too, so a name or event interface is hidden at
 * lookup. collection_member is a helper that list-like objects can call from member.
 */
#include "sim/outlook/model/model_object.h"

#include "kit/com/dispatch.h"
#include "kit/com/enumerator.h"
#include "kit/com/error_info.h"
#include "kit/com/bstr.h"
#include "sim/outlook/model/application.h"
#include "sim/outlook/model/version_table.h"

namespace sim::outlook {

// With a null app the object is itself the application, so app_ points back to this. It then takes
// no counted reference, because one to itself would keep its count from ever reaching zero.
ModelObject::ModelObject(CApplication* app, REFIID shape, const CLSID* coclass)
    : LateBoundDispatch(kit::com::DispatchShape::of(shape)),
      app_(app ? app : static_cast<CApplication*>(this)),
      app_ref_(app ? app->dispatch() : nullptr),
      coclass_(coclass) {}

ModelObject::~ModelObject() = default;

STDMETHODIMP ModelObject::GetClassInfo(ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    // An object without a coclass reports E_NOTIMPL; a coclass that has no type information
    // reports TYPE_E_ELEMENTNOTFOUND instead.
    if (!coclass_) return E_NOTIMPL;
    auto ti = kit::com::module_type_info(*coclass_);
    if (!ti) return TYPE_E_ELEMENTNOTFOUND;
    *info = ti.detach();
    return S_OK;
}

STDMETHODIMP ModelObject::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) {
    HRESULT hr = LateBoundDispatch::GetIDsOfNames(riid, names, count, lcid, ids);
    if (FAILED(hr) || count == 0) return hr;
    // Only the first name is a member; any others name its parameters. When the member is hidden,
    // all the ids are therefore cleared, since none has a meaning without it.
    const kit::com::MemberInfo* member = shape().member(ids[0]);
    if (member && !version_offers_member(app_->major_version(), shape().type_name(), member->name)) {
        for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    return hr;
}

STDMETHODIMP ModelEventSource::FindConnectionPoint(REFIID iid, IConnectionPoint** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The version table goes by interface name, which comes from the type information. An
    // interface without any is not screened here and goes straight to the base lookup.
    if (auto info = kit::com::module_type_info(iid)) {
        kit::com::Bstr name;
        if (SUCCEEDED(info->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr)) &&
            !version_offers_events(app().major_version(), name.str()))
            return CONNECT_E_NOCONNECTION;
    }
    return ConnectionPointContainer::FindConnectionPoint(iid, out);
}

HRESULT ModelObject::query_extra(REFIID riid, void** ppv) {
    // A dispinterface adds no vtable entries of its own, so the plain IDispatch pointer serves for
    // its IID.
    if (IsEqualIID(riid, shape().iid())) {
        return kit::com::hand_out(dispatch(), ppv);
    }
    return E_NOINTERFACE;
}

HRESULT ModelObject::fail(HRESULT hr, const std::wstring& text) const {
    return kit::com::report_error(hr, shape().iid(), shape().type_name(), text);
}

ComPtr<IDispatch> ModelObject::parent() { return ComPtr<IDispatch>(app_->dispatch()); }

HRESULT ModelObject::invoke(DispatchCall& call, Variant& result) {
    const std::wstring& name = call.member().name;
    // Checked again here because a caller can invoke by a DISPID it already knows, without passing
    // through GetIDsOfNames.
    if (!version_offers_member(app_->major_version(), shape().type_name(), name)) return DISP_E_MEMBERNOTFOUND;
    // Faults come before the object's check, so an injected code wins even when the object is
    // gone.
    if (HRESULT hr = app_->injected_fault(shape().type_name(), name); FAILED(hr))
        return fail(hr, shape().type_name() + L"." + name + L" failed (injected)");
    // This precedes the shared members, so a check that fails for every name also blocks
    // Application and Parent.
    if (HRESULT hr = check(name); FAILED(hr)) return fail(hr, shape().type_name() + L"." + name + L": the object is gone");
    if (call.is(L"Application")) {
        result = object_variant(app_->dispatch());
        return S_OK;
    }
    if (call.is(L"Session")) {
        result = object_variant(app_->session().get());
        return S_OK;
    }
    if (call.is(L"Class")) {
        result = Variant(class_number());
        return S_OK;
    }
    if (call.is(L"Parent")) {
        result = object_variant(parent().get());
        return S_OK;
    }
    return member(call, result);
}

// A null object, an unknown name and a failing getter all give nothing, so the caller cannot tell
// them apart.
std::optional<std::wstring> read_text(IDispatch* object, const wchar_t* property) {
    if (!object) return std::nullopt;
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(property);
    if (FAILED(object->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id))) return std::nullopt;
    DISPPARAMS none = {};
    Variant value;
    if (FAILED(object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, value.put(), nullptr,
                              nullptr)))
        return std::nullopt;
    return value.as_string();
}

HRESULT collection_member(DispatchCall& call, Variant& result, const std::vector<ComPtr<IDispatch>>& items,
                          bool& handled, const std::function<std::wstring(IDispatch*)>& name_of) {
    // Set before any test, so a failure within Count, _NewEnum or Item still counts as handled.
    // Callers should go by this flag, not the HRESULT, to decide whether to try their own members.
    handled = true;
    if (call.is(L"Count")) {
        result = Variant(static_cast<long>(items.size()));
        return S_OK;
    }
    if (call.is(L"_NewEnum")) {
        std::vector<Variant> values;
        for (const auto& i : items) values.emplace_back(i.get());
        ComPtr<IUnknown> e;
        HRESULT hr = kit::com::new_variant_enum(std::move(values), e.put());
        if (SUCCEEDED(hr)) result = Variant(e.get());
        return hr;
    }
    if (call.is(L"Item")) {
        const VARIANT* index = call.arg(0);
        if (!index) return DISP_E_PARAMNOTOPTIONAL;
        // Text is only ever compared with names, never read as a position: "2" does not mean the
        // second item. Without name_of, any text index ends as kNotFound.
        if (V_VT(index) == VT_BSTR) {
            if (name_of) {
                const std::wstring wanted = kit::com::to_wstring(V_BSTR(index));
                for (const auto& i : items)
                    if (equal_no_case(name_of(i.get()), wanted)) {
                        result = object_variant(i.get());
                        return S_OK;
                    }
            }
            return kNotFound;
        }
        auto n = call.number(0);
        if (!n) return DISP_E_TYPEMISMATCH;
        // With three items, 1 to 3 map to slots 0 to 2, while 0 and 4 are refused.
        if (*n < 1 || static_cast<size_t>(*n) > items.size()) return DISP_E_BADINDEX;
        result = object_variant(items[static_cast<size_t>(*n - 1)].get());
        return S_OK;
    }
    handled = false;
    return DISP_E_MEMBERNOTFOUND;
}

}  // namespace sim::outlook
