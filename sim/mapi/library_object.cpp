/*
 * Turns failures, store values and element functions into what a late-bound caller receives. A
 * collection passes a count and an element function to collection_member, which answers Count and
 * Item and takes a full snapshot for _NewEnum; lazy_enum keeps the function instead and calls it
 * during the walk. Both work with the count given at the call, and both pass the element function
 * positions from 0.
 */
#include "sim/mapi/library_object.h"

#include "kit/com/enumerator.h"
#include "kit/com/error_info.h"

namespace sim::mapi {

// The interface ID and type name come from the object's shape, so a class that serves several
// dispinterfaces reports under the one it was made with.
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

namespace {

// Hands out the elements as they are asked for. One walker's position; clones start again
// where the original stands.
class LazyEnum : public kit::com::ObjectRoot<LazyEnum>, public IEnumVARIANT {
public:
    using Interfaces = kit::com::InterfaceList<IEnumVARIANT>;
    using Element = std::function<ComPtr<IDispatch>(size_t)>;

    LazyEnum(size_t count, std::shared_ptr<const Element> element, size_t position = 0)
        : count_(count), element_(std::move(element)), position_(position) {}

    STDMETHODIMP Next(ULONG count, VARIANT* out, ULONG* fetched) override {
        // A null fetched is allowed for a single element, because S_OK or S_FALSE then says
        // whether it was delivered.
        if (!out || (count > 1 && !fetched)) return E_POINTER;
        ULONG n = 0;
        HRESULT hr = kit::com::guarded([&] {
            // n and position_ advance together, after a slot is filled. With count_ 5, position_ 3
            // and a request for 4, two slots are filled and the result is S_FALSE.
            for (; n < count && position_ < count_; ++n, ++position_) {
                VariantInit(&out[n]);
                ComPtr<IDispatch> e = (*element_)(position_);
                V_VT(&out[n]) = VT_DISPATCH;
                V_DISPATCH(&out[n]) = e.detach();
            }
            return S_OK;
        });
        if (FAILED(hr)) {
            // A failed call hands over nothing: elements already placed are released and fetched
            // reads 0.
            for (ULONG i = 0; i < n; ++i) VariantClear(&out[i]);
            n = 0;
        }
        if (fetched) *fetched = n;
        if (FAILED(hr)) return hr;
        return n == count ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG count) override {
        const size_t left = count_ - position_;
        // The position stops at count_. From position 3 of 5, Skip(2) and Skip(4) both end at 5,
        // but only Skip(4) returns S_FALSE.
        position_ += count < left ? count : left;
        return count <= left ? S_OK : S_FALSE;
    }
    STDMETHODIMP Reset() override {
        position_ = 0;
        return S_OK;
    }
    STDMETHODIMP Clone(IEnumVARIANT** out) override {
        if (!out) return E_POINTER;
        // The clone shares the element function and whatever it captured; only the position
        // becomes its own.
        return kit::com::ComObject<LazyEnum>::create(IID_IEnumVARIANT, reinterpret_cast<void**>(out), count_, element_,
                                                     position_);
    }

private:
    size_t count_;
    std::shared_ptr<const Element> element_;
    size_t position_;
};

}  // namespace

HRESULT lazy_enum(size_t count, std::function<ComPtr<IDispatch>(size_t)> element, Variant& result) {
    IEnumVARIANT* raw = nullptr;
    HRESULT hr = kit::com::ComObject<LazyEnum>::create(IID_IEnumVARIANT, reinterpret_cast<void**>(&raw), count,
                                                       std::make_shared<const LazyEnum::Element>(std::move(element)));
    if (FAILED(hr)) return hr;
    ComPtr<IEnumVARIANT> e = ComPtr<IEnumVARIANT>::adopt(raw);
    result = Variant(static_cast<IUnknown*>(e.get()));
    return S_OK;
}

HRESULT collection_member(DispatchCall& call, Variant& result, size_t count,
                          const std::function<ComPtr<IDispatch>(size_t)>& element, bool& handled) {
    // Set before the tests so that a bad index or a wrong argument type still counts as answered;
    // only an unknown name resets it.
    handled = true;
    if (call.is(L"Count")) {
        result = Variant(static_cast<long>(count));
        return S_OK;
    }
    if (call.is(L"Item")) {
        auto index = call.number(0);
        if (!index) return DISP_E_TYPEMISMATCH;
        const long position = *index - 1;
        // Item(1) gives position 0. Item(0) gives -1, which must be refused before the cast to
        // size_t would turn it into a huge number.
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
