/*
 * Stores a filter's type, match and pattern as independent COM properties. Nothing here checks
 * that they suit each other, so a text pattern on a person filter is accepted and shows up as an
 * error only when the filter is evaluated. Successful puts call touched(), and Assign replaces all
 * three values together once they have been read.
 */
#include "emailcomponent/rules/rule_filter.h"

#include "emailcomponent/class_table.h"
#include "kit/com/factory.h"
#include "kit/com/guard.h"

TEC_CLASS_FACTORY(RuleFilter, kit::com::ClassFactory<CRuleFilter, true>)

STDMETHODIMP CRuleFilter::get_Type(TFilterType* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = type_;
    return S_OK;
}

STDMETHODIMP CRuleFilter::put_Type(TFilterType newVal) {
    type_ = newVal;
    touched();
    return S_OK;
}

STDMETHODIMP CRuleFilter::get_Match(TFilterMatchType* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = match_;
    return S_OK;
}

STDMETHODIMP CRuleFilter::put_Match(TFilterMatchType newVal) {
    match_ = newVal;
    touched();
    return S_OK;
}

STDMETHODIMP CRuleFilter::get_Pattern(VARIANT* pVal) {
    if (!pVal) return E_POINTER;
    // VariantCopy clears its destination before writing. The caller's VARIANT may be
    // uninitialised, so it must be made empty first or the clearing would act on garbage.
    VariantInit(pVal);
    return VariantCopy(pVal, const_cast<VARIANT*>(&pattern_.get()));
}

// A pattern given by reference (as a late-bound caller may pass a variable) is stored as
// its value: the reference would point into the caller's memory after the call.
STDMETHODIMP CRuleFilter::put_Pattern(VARIANT newVal) {
    kit::com::Variant copy;
    HRESULT hr = VariantCopyInd(copy.ptr(), &newVal);
    // The copy was made in a local, so a failure keeps the old pattern and does not call
    // touched().
    if (FAILED(hr)) return hr;
    pattern_ = std::move(copy);
    touched();
    return hr;
}

HRESULT CRuleFilter::Assign(IRuleFilter* source) {
    if (!source) return E_POINTER;
    if (source == static_cast<IRuleFilter*>(this)) return S_FALSE;
    TFilterType type = Filter_Unknown;
    TFilterMatchType match = FilterMatch_Equal;
    kit::com::Variant pattern;
    HRESULT hr;
    if (FAILED(hr = source->get_Type(&type))) return hr;
    if (FAILED(hr = source->get_Match(&match))) return hr;
    if (FAILED(hr = source->get_Pattern(pattern.put()))) return hr;
    type_ = type;
    match_ = match;
    pattern_ = std::move(pattern);
    touched();
    return S_OK;
}
