// The results of the simple parser over COM: the parse result, its list of numbers and
// one recognised number.
//
// Immutable once made (the numbers of one parse are shared by the result and its lists):
// any thread may call them.
#pragma once

#include <memory>
#include <vector>

#include "TolvoPNR.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"
#include "sim/pnr/number_parser.h"

using SharedNumbers = std::shared_ptr<const std::vector<TolvoPNR::FoundNumber>>;

class CPNRNumber : public kit::com::ObjectRoot<CPNRNumber>, public kit::com::Dispatch<IPNRNumber> {
public:
    using Interfaces = kit::com::InterfaceList<IPNRNumber>;

    explicit CPNRNumber(const TolvoPNR::FoundNumber& number) : number_(number) {}

    // IPNRNumber
    STDMETHODIMP get_Text(BSTR* pVal) override;
    STDMETHODIMP get_TextAsFound(BSTR* pVal) override;
    STDMETHODIMP get_Name(BSTR* pVal) override;
    STDMETHODIMP get_IsFax(VARIANT_BOOL* pVal) override;
    STDMETHODIMP get_IsFaxOnly(VARIANT_BOOL* pVal) override;
    STDMETHODIMP get_IsMobile(VARIANT_BOOL* pVal) override;
    STDMETHODIMP get_DisplayText(BSTR* pVal) override;
    STDMETHODIMP get_Extension(BSTR* pVal) override;
    STDMETHODIMP get_Country(IPNRCountry** pVal) override;

private:
    const TolvoPNR::FoundNumber number_;
};

class CPNRNumberCollection : public kit::com::ObjectRoot<CPNRNumberCollection>,
                             public kit::com::Dispatch<IPNRNumberCollection> {
public:
    using Interfaces = kit::com::InterfaceList<IPNRNumberCollection>;

    explicit CPNRNumberCollection(SharedNumbers numbers) : numbers_(std::move(numbers)) {}

    // IPNRNumberCollection
    STDMETHODIMP get_Count(long* pVal) override;
    STDMETHODIMP get_Item(long Index, IPNRNumber** pVal) override;
    STDMETHODIMP get__NewEnum(IUnknown** ppEnum) override;

private:
    const SharedNumbers numbers_;
};

class CPNRParseResult : public kit::com::ObjectRoot<CPNRParseResult>, public kit::com::Dispatch<IPNRParseResult> {
public:
    using Interfaces = kit::com::InterfaceList<IPNRParseResult>;

    explicit CPNRParseResult(SharedNumbers numbers) : numbers_(std::move(numbers)) {}

    static HRESULT create(std::vector<TolvoPNR::FoundNumber> numbers, IPNRParseResult** out);

    // IPNRParseResult
    STDMETHODIMP get_Numbers(IPNRNumberCollection** pVal) override;

private:
    const SharedNumbers numbers_;
};
