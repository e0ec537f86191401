// The engine's country objects over COM: one country of the table, and a list of them.
//
// Both are immutable views of the static country table: any thread may call them (the
// class is registered "Both"); a flag picture is made for the calling thread.
#pragma once

#include <vector>

#include "TolvoPNR.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"
#include "sim/pnr/country_codes.h"

class CPNRCountry : public kit::com::ObjectRoot<CPNRCountry>, public kit::com::Dispatch<IPNRCountry> {
public:
    using Interfaces = kit::com::InterfaceList<IPNRCountry>;

    explicit CPNRCountry(const TolvoPNR::Country* country) : country_(country) {}

    static HRESULT create(const TolvoPNR::Country* country, IPNRCountry** out);

    // IPNRCountry
    STDMETHODIMP get_Name(BSTR* pVal) override;
    STDMETHODIMP get_DiallingPrefix(BSTR* pVal) override;
    STDMETHODIMP get_Key(BSTR* pVal) override;
    STDMETHODIMP get_Flag(IPictureDisp** pVal) override;

private:
    const TolvoPNR::Country* const country_;
};

class CPNRCountryCollection : public kit::com::ObjectRoot<CPNRCountryCollection>,
                              public kit::com::Dispatch<IPNRCountryCollection> {
public:
    using Interfaces = kit::com::InterfaceList<IPNRCountryCollection>;

    explicit CPNRCountryCollection(std::vector<const TolvoPNR::Country*> countries)
        : countries_(std::move(countries)) {}

    static HRESULT create(std::vector<const TolvoPNR::Country*> countries, IPNRCountryCollection** out);

    // IPNRCountryCollection
    STDMETHODIMP get_Count(long* pVal) override;
    STDMETHODIMP get_Item(long Index, IPNRCountry** pVal) override;
    STDMETHODIMP get__NewEnum(IUnknown** ppEnum) override;

private:
    const std::vector<const TolvoPNR::Country*> countries_;
};
