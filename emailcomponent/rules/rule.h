// CRule ("TolvoEmailComponent.Rule"): a user's rule: its name, the event it reacts to
// (Trigger), how its filters combine (MatchingType), its filters and its actions (two
// collections made with the rule and never replaced), and a stack of saved states for
// BackupRule and RestoreRule (offered to a rules editor; never stored).
//
// Threads: apartment-threaded; used on the main object's thread or through marshalling.
#pragma once

#include <vector>

#include "TolvoEmailComponent.h"
#include "emailcomponent/rules/change_flag.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"

class CRule : public kit::com::ObjectRoot<CRule>, public kit::com::Dispatch<IRule>, public tec::rules::Tracked {
public:
    using Interfaces = kit::com::InterfaceList<IRule>;

    // Makes the two collections; a rule without them cannot be made.
    HRESULT final_construct();

    STDMETHODIMP get_Name(BSTR* pVal) override;
    STDMETHODIMP put_Name(BSTR newVal) override;
    STDMETHODIMP get_Trigger(TTriggerType* pVal) override;
    STDMETHODIMP put_Trigger(TTriggerType newVal) override;
    STDMETHODIMP get_MatchingType(TRuleMatchingType* pVal) override;
    STDMETHODIMP put_MatchingType(TRuleMatchingType newVal) override;
    STDMETHODIMP get_Filters(IFilterCollection** pVal) override;
    STDMETHODIMP get_Actions(IRuleActionCollection** pVal) override;
    // Pushes a saved state: name, trigger, matching type and deep copies of the filters
    // and actions.
    STDMETHODIMP BackupRule() override;
    // Pops the newest saved state and returns the rule to it: its filters and actions
    // become copies of the saved ones (what the rule held is removed first).
    STDMETHODIMP RestoreRule() override;

    // Hands the change flag to the rule and its two collections.
    void track_all(const std::shared_ptr<tec::rules::ChangeFlag>& flag);

private:
    struct SavedState {
        kit::com::Bstr name;
        TTriggerType trigger = Trigger_Unknown;
        TRuleMatchingType matching = RuleMatching_AllFilters;
        kit::com::ComPtr<IFilterCollection> filters;
        kit::com::ComPtr<IRuleActionCollection> actions;
    };

    kit::com::Bstr name_;
    TTriggerType trigger_ = Trigger_Unknown;
    TRuleMatchingType matching_ = RuleMatching_AllFilters;
    kit::com::ComPtr<IFilterCollection> filters_;
    kit::com::ComPtr<IRuleActionCollection> actions_;
    std::vector<SavedState> saved_;
};
