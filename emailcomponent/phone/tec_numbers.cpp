// CTEC: cleaning phone numbers through the engine.
#include <vector>

#include "emailcomponent/core/tec.h"
#include "emailcomponent/phone/number_cleaning.h"
#include "kit/com/bstr.h"
#include "kit/com/guard.h"

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::guarded;
using kit::com::to_wstring;

namespace {

// The function keeps a reference to the wrapper, not a copy, so it must not outlive pnr. The
// callers here use it only within one call on their own member.
tec::ParseNumberFunction parse_with(const tec::PNRWrapper& pnr) {
    return [&pnr](const std::wstring& number, const std::wstring& country) { return pnr.ParseNumber(number, country); };
}

// The countries of a contact, in its order (items that cannot be read are left out).
HRESULT contact_countries(IABContact* contact, std::vector<std::wstring>& countries) {
    ComPtr<ICountryCollection> list;
    HRESULT hr = contact->get_Countries(list.put());
    if (FAILED(hr)) return hr;
    if (!list) return E_FAIL;
    long count = 0;
    hr = list->get_Count(&count);
    if (FAILED(hr)) return hr;
    // The collection counts from 1, so the last index is count itself.
    for (long i = 1; i <= count; ++i) {
        Bstr country;
        if (SUCCEEDED(list->get_Item(i, country.put()))) countries.push_back(country.str());
    }
    return S_OK;
}

}  // namespace

// Cleans in two passes: first with the options' country and prefix, then, if a contact is given,
// with its countries. S_OK means cleaned was filled; S_FALSE means the engine accepted none of the
// attempts and cleaned is untouched.
HRESULT CTEC::CleanNumber(const std::wstring& number, IABContact* contact, std::wstring& cleaned) {
    if (number.empty()) return E_INVALIDARG;
    if (!pnr_.IsAvailable() || !options_) return E_FAIL;
    std::wstring country;
    std::optional<std::wstring> prefix;
    // Stays false if the option cannot be read; the first pass then runs with an empty country and
    // no prefix.
    VARIANT_BOOL assume = VARIANT_FALSE;
    options_->get_AssumeCountry(&assume);
    if (assume == VARIANT_TRUE) {
        Bstr name;
        options_->get_CountryName(name.put());
        country = name.str();
        long value = 0;
        // The option is a number, so 49 becomes "49" and CleanUpNumber puts the "+" in front.
        if (SUCCEEDED(options_->get_DefaultPrefix(&value))) prefix = std::to_wstring(value);
    }
    const auto parse = parse_with(pnr_);
    if (auto result = tec::CleanUpNumber(parse, number, prefix, country)) {
        cleaned = *result;
        return S_OK;
    }
    if (!contact) return S_FALSE;
    std::vector<std::wstring> countries;
    HRESULT hr = contact_countries(contact, countries);
    if (FAILED(hr)) return hr;
    // The options' values had their turn above and are left out here. With the option country GB,
    // prefix 44 and a contact in Germany, the attempts are GB, "+44" with GB, the empty country,
    // then Germany.
    if (auto result = tec::CleanUpNumberForContact(parse, number, std::nullopt, L"", countries)) {
        cleaned = *result;
        return S_OK;
    }
    return S_FALSE;
}

STDMETHODIMP CTEC::CleanUpNumber(BSTR strNumber, IABContact* pContact, BSTR* pstrCleaned) {
    if (!pstrCleaned) return E_INVALIDARG;
    *pstrCleaned = nullptr;
    return guarded([&] {
        std::wstring cleaned;
        HRESULT hr = CleanNumber(to_wstring(strNumber), pContact, cleaned);
        // S_FALSE leaves here too, with the output still null.
        if (hr != S_OK) return hr;
        HRESULT copied = kit::com::copy_to(cleaned, pstrCleaned);
        return FAILED(copied) ? copied : S_OK;
    });
}

STDMETHODIMP CTEC::Q_CleanUpNumber(BSTR strNumber, BSTR strPrefixCode, BSTR strCountryCode, BSTR* pstrCleaned) {
    // SysStringLen gives 0 for a null BSTR, so null and empty numbers are refused alike.
    if (!pstrCleaned || SysStringLen(strNumber) == 0) return E_INVALIDARG;
    *pstrCleaned = nullptr;
    return guarded([&] {
        if (!pnr_.IsAvailable()) return E_FAIL;
        std::optional<std::wstring> prefix;
        // A null or empty prefix means no second attempt. The options are not consulted here.
        if (SysStringLen(strPrefixCode) > 0) prefix = to_wstring(strPrefixCode);
        auto result = tec::CleanUpNumber(parse_with(pnr_), to_wstring(strNumber), prefix, to_wstring(strCountryCode));
        if (!result) return S_FALSE;
        HRESULT copied = kit::com::copy_to(*result, pstrCleaned);
        return FAILED(copied) ? copied : S_OK;
    });
}
