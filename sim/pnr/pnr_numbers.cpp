/*
 * Hands the outcome of one parse to COM callers in three steps: the parse result gives a
 * collection, and the collection gives single numbers. The result and its collections share one
 * constant vector by reference count, so a collection stays usable after the result is released. A
 * number object copies its entry and so depends on neither.
 */
#include "sim/pnr/pnr_numbers.h"

#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/enumerator.h"
#include "sim/pnr/engine.h"
#include "sim/pnr/pnr_country.h"

using kit::com::ComObject;
using kit::com::ComPtr;

namespace {

// VARIANT_TRUE is -1, not 1, so a C++ bool must be translated: a caller comparing with
// VARIANT_TRUE would take a stored 1 for something else.
HRESULT copy_flag(bool value, VARIANT_BOOL* out) {
    if (!out) return E_POINTER;
    *out = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT make_number(const TolvoPNR::FoundNumber& number, IPNRNumber** out) {
    return ComObject<CPNRNumber>::create(IID_IPNRNumber, reinterpret_cast<void**>(out), number);
}

}  // namespace

STDMETHODIMP CPNRNumber::get_Text(BSTR* pVal) { return kit::com::copy_to(number_.international, pVal); }
STDMETHODIMP CPNRNumber::get_TextAsFound(BSTR* pVal) { return kit::com::copy_to(number_.asFound, pVal); }
STDMETHODIMP CPNRNumber::get_Name(BSTR* pVal) { return kit::com::copy_to(TolvoPNR::CaptionKey(number_), pVal); }
STDMETHODIMP CPNRNumber::get_IsFax(VARIANT_BOOL* pVal) { return copy_flag(number_.isFax, pVal); }
STDMETHODIMP CPNRNumber::get_IsFaxOnly(VARIANT_BOOL* pVal) { return copy_flag(number_.faxOnly, pVal); }
// FoundNumber has no mobile flag, so the answer comes from the label alone. A number without a
// label gives VARIANT_FALSE, whatever its digits are.
STDMETHODIMP CPNRNumber::get_IsMobile(VARIANT_BOOL* pVal) { return copy_flag(number_.label == L"Mobile", pVal); }
STDMETHODIMP CPNRNumber::get_DisplayText(BSTR* pVal) { return kit::com::copy_to(number_.display, pVal); }
STDMETHODIMP CPNRNumber::get_Extension(BSTR* pVal) { return kit::com::copy_to(number_.extension, pVal); }
// Relies on the rule that a found number has a country, because the new object reads its row
// without a null check.
STDMETHODIMP CPNRNumber::get_Country(IPNRCountry** pVal) { return CPNRCountry::create(number_.country, pVal); }

STDMETHODIMP CPNRNumberCollection::get_Count(long* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = static_cast<long>(numbers_->size());
    return S_OK;
}

STDMETHODIMP CPNRNumberCollection::get_Item(long Index, IPNRNumber** pVal) {
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    // Positions count from 0 in the order of the vector, so two numbers are items 0 and 1.
    if (Index < 0 || static_cast<size_t>(Index) >= numbers_->size()) return E_INVALIDARG;
    return make_number((*numbers_)[static_cast<size_t>(Index)], pVal);
}

STDMETHODIMP CPNRNumberCollection::get__NewEnum(IUnknown** ppEnum) {
    if (!ppEnum) return E_POINTER;
    *ppEnum = nullptr;
    // Number objects are made for the whole list at once. A failure part way drops those already
    // made and leaves *ppEnum null.
    std::vector<kit::com::Variant> items;
    items.reserve(numbers_->size());
    for (const auto& number : *numbers_) {
        ComPtr<IPNRNumber> item;
        const HRESULT hr = make_number(number, item.put());
        if (FAILED(hr)) return hr;
        items.emplace_back(static_cast<IDispatch*>(item.get()));
    }
    return kit::com::new_variant_enum(std::move(items), ppEnum);
}

HRESULT CPNRParseResult::create(std::vector<TolvoPNR::FoundNumber> numbers, IPNRParseResult** out) {
    // The numbers are moved into the vector once and are constant from then on, which is what lets
    // several threads read them without a lock.
    auto shared = std::make_shared<const std::vector<TolvoPNR::FoundNumber>>(std::move(numbers));
    return ComObject<CPNRParseResult>::create(IID_IPNRParseResult, reinterpret_cast<void**>(out), std::move(shared));
}

STDMETHODIMP CPNRParseResult::get_Numbers(IPNRNumberCollection** pVal) {
    // Each call makes a new collection, but passing numbers_ copies the shared pointer and not the
    // numbers.
    return ComObject<CPNRNumberCollection>::create(IID_IPNRNumberCollection, reinterpret_cast<void**>(pVal),
                                                   numbers_);
}
