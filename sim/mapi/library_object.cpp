#include "sim/mapi/library_object.h"

#include "kit/com/enumerator.h"
#include "kit/com/error_info.h"

namespace sim::mapi {

HRESULT LibraryObject::fail(HRESULT hr, const std::wstring& text) const {
    return kit::com::report_error(hr, shape().iid(), shape().type_name(), text);
}

Variant value_variant(const sim::outlook::Value& value) {
    using Kind = sim::outlook::Value::Kind;
    switch (value.kind) {
        case Kind::Empty: return Variant();
        case Kind::Text: return Variant(std::wstring_view(value.text));
        case Kind::Number: return Variant(value.number);
        case Kind::Flag: return Variant(value.flag);
        case Kind::Date: return Variant::date(value.date);
    }
    return Variant();
}

HRESULT collection_member(DispatchCall& call, Variant& result, size_t count,
                          const std::function<ComPtr<IDispatch>(size_t)>& element, bool& handled) {
    handled = true;
    if (call.is(L"Count")) {
        result = Variant(static_cast<long>(count));
        return S_OK;
    }
    if (call.is(L"Item")) {
        auto index = call.number(0);
        if (!index) return DISP_E_TYPEMISMATCH;
        const long position = *index - 1;
        if (position < 0 || static_cast<size_t>(position) >= count) return DISP_E_BADINDEX;
        result = object_variant(element(static_cast<size_t>(position)).get());
        return S_OK;
    }
    if (call.is(L"_NewEnum")) {
        // The elements are taken now, so the caller may change the collection while it walks.
        std::vector<Variant> items;
        for (size_t i = 0; i < count; ++i) items.push_back(object_variant(element(i).get()));
        ComPtr<IUnknown> e;
        HRESULT hr = kit::com::new_variant_enum(std::move(items), e.put());
        if (FAILED(hr)) return hr;
        result = Variant(e.get());
        return S_OK;
    }
    handled = false;
    return DISP_E_MEMBERNOTFOUND;
}

}  // namespace sim::mapi
