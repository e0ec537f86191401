// CTEC: the rules members (LoadRules, SaveRules, MatchRules).
#include "emailcomponent/core/tec.h"
#include "emailcomponent/rules/rule_evaluation.h"
#include "emailcomponent/rules/rule_objects.h"
#include "kit/com/guard.h"

using kit::com::ComPtr;

STDMETHODIMP CTEC::LoadRules() {
    // All three members must be set before rules can be loaded; self_holder_ is needed because its
    // IDispatch is passed on to Load.
    if (!options_ || !self_holder_ || !rules_) return E_FAIL;
    return kit::com::guarded([&] {
        tec::rules::OptionsKey key;
        HRESULT hr = tec::rules::GetOptionsKey(options_.get(), key);
        if (FAILED(hr)) return hr;
        // The temporary ComPtr lives until the end of this statement, so its reference is held for
        // the whole of Load.
        return loaded_rules_.Load(key, rules_.get(), ComPtr<IDispatch>(self_holder_.get()).get());
    });
}

STDMETHODIMP CTEC::SaveRules() {
    // Unlike LoadRules, saving does not need self_holder_, since no IDispatch is passed to Save.
    if (!options_ || !rules_) return E_FAIL;
    return kit::com::guarded([&] {
        tec::rules::OptionsKey key;
        HRESULT hr = tec::rules::GetOptionsKey(options_.get(), key);
        if (FAILED(hr)) return hr;
        return loaded_rules_.Save(key, rules_.get());
    });
}

STDMETHODIMP CTEC::MatchRules(ITriggerInfo* pInfo, IRuleActionCollection** ppActions) {
    if (!pInfo || !ppActions) return E_INVALIDARG;
    *ppActions = nullptr;
    if (!rules_) return E_FAIL;
    return kit::com::guarded([&] {
        // The list is filled in a local and detached to the caller only after matching succeeds,
        // so on failure *ppActions stays null and the list is released here.
        ComPtr<IRuleActionCollection> result;
        HRESULT hr = tec::rules::CreateActionList(result);
        if (FAILED(hr)) return hr;
        if (FAILED(hr = tec::rules::MatchRules(rules_.get(), pInfo, result.get()))) return hr;
        *ppActions = result.detach();
        return S_OK;
    });
}
