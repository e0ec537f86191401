// The simple parser: finds the phone numbers in a text over COM (the add-in's mail-body
// analysis and contact fields).
//
// Stateless: any thread may call it.
#pragma once

#include "TolvoPNR.h"
#include "kit/com/dispatch.h"
#include "kit/com/error_info.h"
#include "kit/com/object.h"

class CPNRSimpleParser : public kit::com::ObjectRoot<CPNRSimpleParser>,
                         public kit::com::Dispatch<IPNRSimpleParser>,
                         public kit::com::SupportErrorInfo<IPNRSimpleParser> {
public:
    using Interfaces = kit::com::InterfaceList<IPNRSimpleParser, ISupportErrorInfo>;

    // IPNRSimpleParser
    STDMETHODIMP Parse(BSTR strText, BSTR strReserved1, BSTR strReserved2, BSTR strCountry, BSTR strReserved3,
                       BSTR strReserved4, VARIANT_BOOL bIsHTML, long lMaxNumbers, VARIANT_BOOL bUniqueNumbers,
                       IPNRParseResult** ppResult) override;
};
