// The engine's language object (English): the simple parser and the countries. It holds
// nothing of the engine object that made it, so it stays usable once that is released.
//
// Stateless: any thread may call it.
#pragma once

#include "TolvoPNR.h"
#include "kit/com/dispatch.h"
#include "kit/com/error_info.h"
#include "kit/com/object.h"

class CPNRLanguage : public kit::com::ObjectRoot<CPNRLanguage>,
                     public kit::com::Dispatch<IPNRLanguage>,
                     public kit::com::SupportErrorInfo<IPNRLanguage> {
public:
    using Interfaces = kit::com::InterfaceList<IPNRLanguage, ISupportErrorInfo>;

    // IPNRLanguage
    STDMETHODIMP GetParser(IDispatch* pCallback, IPNRSimpleParser** ppParser) override;
    STDMETHODIMP LookupCountries(BSTR strCountry, long lOptions, IPNRCountryCollection** ppCountries) override;
    STDMETHODIMP GetCountryByKey(BSTR strKey, IPNRCountry** ppCountry) override;
    STDMETHODIMP get_CurrentCountry(IPNRCountry** ppCountry) override;
    STDMETHODIMP get_Countries(IPNRCountryCollection** ppCountries) override;
};
