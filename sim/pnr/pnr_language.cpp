/*
 * Turns COM requests for countries and the parser into table lookups and wraps what they find in
 * new objects. A lookup by text that matches nothing succeeds with an empty list, while an unknown
 * key is an error. Refused arguments leave through fail, which adds a readable text to the
 * HRESULT.
 */
#include "sim/pnr/pnr_language.h"

#include <string>
#include <vector>

#include "kit/com/bstr.h"
#include "sim/pnr/country_codes.h"
#include "sim/pnr/pnr_country.h"
#include "sim/pnr/pnr_simple_parser.h"
#include "sim/pnr/user_country.h"

namespace {

// LookupCountries options.
constexpr long kLookupByNameStart = 0;  // the text's country, else every name starting with it
constexpr long kLookupExact = 1;        // the text's country only

HRESULT fail(HRESULT hr, const std::wstring& text) {
    return kit::com::report_error(hr, IID_IPNRLanguage, L"TolvoPNR.PNRParent", text);
}

}  // namespace

STDMETHODIMP CPNRLanguage::GetParser(IDispatch* pCallback, IPNRSimpleParser** ppParser) {
    if (!ppParser) return E_POINTER;
    *ppParser = nullptr;
    // A callback is refused, not ignored, so a caller never waits for calls that would not come.
    if (pCallback) return fail(E_INVALIDARG, L"Only the simple parser is offered; pass no callback object");
    return kit::com::ComObject<CPNRSimpleParser>::create(IID_IPNRSimpleParser, reinterpret_cast<void**>(ppParser));
}

STDMETHODIMP CPNRLanguage::LookupCountries(BSTR strCountry, long lOptions, IPNRCountryCollection** ppCountries) {
    if (!ppCountries) return E_POINTER;
    *ppCountries = nullptr;
    std::vector<const TolvoPNR::Country*> countries;
    // An exact name wins over longer ones: "Niger" lists NE alone, while "united" lists AE, GB and
    // US.
    if (lOptions == kLookupByNameStart) {
        countries = TolvoPNR::LookupCountries(kit::com::to_view(strCountry));
    } else if (lOptions == kLookupExact) {
        // A null result must not be pushed, as the getters of a country object dereference its
        // row. The list therefore holds one country or none.
        if (const auto* country = TolvoPNR::FindCountry(kit::com::to_view(strCountry))) countries.push_back(country);
    } else {
        return fail(E_INVALIDARG, L"Unknown lookup option " + std::to_wstring(lOptions));
    }
    return CPNRCountryCollection::create(std::move(countries), ppCountries);
}

STDMETHODIMP CPNRLanguage::GetCountryByKey(BSTR strKey, IPNRCountry** ppCountry) {
    if (!ppCountry) return E_POINTER;
    *ppCountry = nullptr;
    const auto* country = TolvoPNR::FindCountryByKey(kit::com::to_view(strKey));
    if (!country) return fail(E_INVALIDARG, L"Unknown country key \"" + kit::com::to_wstring(strKey) + L"\"");
    return CPNRCountry::create(country, ppCountry);
}

STDMETHODIMP CPNRLanguage::get_CurrentCountry(IPNRCountry** ppCountry) {
    if (!ppCountry) return E_POINTER;
    // The user's country is asked for at each call; this object keeps no copy of it.
    return CPNRCountry::create(UserCountry(), ppCountry);
}

STDMETHODIMP CPNRLanguage::get_Countries(IPNRCountryCollection** ppCountries) {
    if (!ppCountries) return E_POINTER;
    std::vector<const TolvoPNR::Country*> countries;
    // The loop variable must stay a reference: its address is stored, and with a copy each pointer
    // would dangle after its pass.
    for (const auto& country : TolvoPNR::AllCountries()) countries.push_back(&country);
    return CPNRCountryCollection::create(std::move(countries), ppCountries);
}
