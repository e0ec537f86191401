/*
 * Answers COM calls by reading straight from rows of the country table: a country object keeps a
 * pointer to its row, and a collection keeps a vector of such pointers. Country objects are made
 * on demand, so asking twice for the same index gives two objects over one row. Nothing here
 * copies or frees a row, so the rows must outlive the objects.
 */
#include "sim/pnr/pnr_country.h"

#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/enumerator.h"
#include "sim/pnr/flag_picture.h"

using kit::com::ComObject;
using kit::com::ComPtr;

HRESULT CPNRCountry::create(const TolvoPNR::Country* country, IPNRCountry** out) {
    return ComObject<CPNRCountry>::create(IID_IPNRCountry, reinterpret_cast<void**>(out), country);
}

STDMETHODIMP CPNRCountry::get_Name(BSTR* pVal) { return kit::com::copy_to(country_->name, pVal); }

STDMETHODIMP CPNRCountry::get_DiallingPrefix(BSTR* pVal) {
    return kit::com::copy_to(country_->DiallingPrefix(), pVal);
}

STDMETHODIMP CPNRCountry::get_Key(BSTR* pVal) { return kit::com::copy_to(country_->key, pVal); }

STDMETHODIMP CPNRCountry::get_Flag(IPictureDisp** pVal) { return MakeFlagPicture(country_->key, pVal); }

HRESULT CPNRCountryCollection::create(std::vector<const TolvoPNR::Country*> countries,
                                      IPNRCountryCollection** out) {
    return ComObject<CPNRCountryCollection>::create(IID_IPNRCountryCollection, reinterpret_cast<void**>(out),
                                                    std::move(countries));
}

STDMETHODIMP CPNRCountryCollection::get_Count(long* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = static_cast<long>(countries_.size());
    return S_OK;
}

STDMETHODIMP CPNRCountryCollection::get_Item(long Index, IPNRCountry** pVal) {
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    // Index counts from 0: with three countries 0 to 2 are valid and 3 gives E_INVALIDARG. An
    // empty collection has no valid index.
    if (Index < 0 || static_cast<size_t>(Index) >= countries_.size()) return E_INVALIDARG;
    return CPNRCountry::create(countries_[static_cast<size_t>(Index)], pVal);
}

STDMETHODIMP CPNRCountryCollection::get__NewEnum(IUnknown** ppEnum) {
    if (!ppEnum) return E_POINTER;
    *ppEnum = nullptr;
    // The objects for the whole list are made before the enumerator exists. If one fails, the
    // method returns early, the items made so far go with the vector and *ppEnum stays null.
    std::vector<kit::com::Variant> items;
    items.reserve(countries_.size());
    for (const auto* country : countries_) {
        ComPtr<IPNRCountry> item;
        const HRESULT hr = CPNRCountry::create(country, item.put());
        if (FAILED(hr)) return hr;
        items.emplace_back(static_cast<IDispatch*>(item.get()));
    }
    return kit::com::new_variant_enum(std::move(items), ppEnum);
}
