// CRuleFilter ("TolvoEmailComponent.RuleFilter"): one condition of a rule: what part of
// the event it looks at (Type), how it compares (Match) and with what (Pattern: a text,
// or an address-book contact kept by reference).
//
// Threads: apartment-threaded; used on the main object's thread or through marshalling.
#pragma once

#include "TolvoEmailComponent.h"
#include "emailcomponent/rules/change_flag.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"
#include "kit/com/variant.h"

class CRuleFilter : public kit::com::ObjectRoot<CRuleFilter>,
                    public kit::com::Dispatch<IRuleFilter>,
                    public tec::rules::Tracked {
public:
    using Interfaces = kit::com::InterfaceList<IRuleFilter>;

    STDMETHODIMP get_Type(TFilterType* pVal) override;
    STDMETHODIMP put_Type(TFilterType newVal) override;
    STDMETHODIMP get_Match(TFilterMatchType* pVal) override;
    STDMETHODIMP put_Match(TFilterMatchType newVal) override;
    STDMETHODIMP get_Pattern(VARIANT* pVal) override;
    STDMETHODIMP put_Pattern(VARIANT newVal) override;

    // Takes type, match and pattern from source (a contact in the pattern is shared).
    // E_POINTER for none, S_FALSE for this object itself; a failed read changes nothing.
    HRESULT Assign(IRuleFilter* source);

private:
    TFilterType type_ = Filter_Unknown;
    TFilterMatchType match_ = FilterMatch_Equal;
    kit::com::Variant pattern_;
};
