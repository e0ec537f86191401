/*
 * Checks the arguments of a COM parse call, packs them into one ParseRequest, lets ParseText do
 * the search and wraps the numbers it returns in a result object. *ppResult is null unless the
 * whole chain succeeds.
 */
#include "sim/pnr/pnr_simple_parser.h"

#include <new>

#include "kit/com/bstr.h"
#include "sim/pnr/engine.h"
#include "sim/pnr/pnr_numbers.h"

STDMETHODIMP CPNRSimpleParser::Parse(BSTR strText, BSTR strReserved1, BSTR strReserved2, BSTR strCountry,
                                     BSTR strReserved3, BSTR strReserved4, VARIANT_BOOL bIsHTML,
                                     long lMaxNumbers, VARIANT_BOOL bUniqueNumbers, IPNRParseResult** ppResult) {
    if (!ppResult) return E_POINTER;
    *ppResult = nullptr;
    if (SysStringLen(strReserved1) || SysStringLen(strReserved2) || SysStringLen(strReserved3) ||
        SysStringLen(strReserved4))
        return kit::com::report_error(E_INVALIDARG, IID_IPNRSimpleParser, L"TolvoPNR.PNRParent",
                                      L"The reserved texts of Parse must be empty");
    // Must come before the cast to size_t below, where -1 would turn into the largest possible
    // limit.
    if (lMaxNumbers < 0)
        return kit::com::report_error(E_INVALIDARG, IID_IPNRSimpleParser, L"TolvoPNR.PNRParent",
                                      L"The number limit of Parse must not be negative");
    TolvoPNR::ParseRequest request;
    request.text = kit::com::to_view(strText);
    request.country = kit::com::to_view(strCountry);
    // Comparing with VARIANT_FALSE accepts every non-zero value as true, so a caller passing 1
    // instead of -1 is understood.
    request.html = bIsHTML != VARIANT_FALSE;
    request.maxNumbers = static_cast<size_t>(lMaxNumbers);
    request.uniqueNumbers = bUniqueNumbers != VARIANT_FALSE;
    // A C++ exception must not cross the COM boundary, so running out of memory while parsing or
    // wrapping becomes an HRESULT.
    try {
        return CPNRParseResult::create(TolvoPNR::ParseText(request), ppResult);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
