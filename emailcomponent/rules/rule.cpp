#include "emailcomponent/rules/rule.h"

#include "emailcomponent/class_table.h"
#include "emailcomponent/rules/com_text.h"
#include "emailcomponent/rules/rule_collections.h"
#include "emailcomponent/rules/rule_objects.h"
#include "kit/com/factory.h"
#include "kit/com/guard.h"

TEC_CLASS_FACTORY(Rule, kit::com::ClassFactory<CRule, true>)

using kit::com::ComPtr;
using tec::rules::copy_text_out;
using tec::rules::keep_text;

HRESULT CRule::final_construct() {
    HRESULT hr = tec::rules::CreateFilterList(filters_);
    if (FAILED(hr)) return hr;
    return tec::rules::CreateActionList(actions_);
}

void CRule::track_all(const std::shared_ptr<tec::rules::ChangeFlag>& flag) {
    track(flag);
    static_cast<CFilterCollection*>(filters_.get())->track(flag);
    static_cast<CRuleActionCollection*>(actions_.get())->track(flag);
}

STDMETHODIMP CRule::get_Name(BSTR* pVal) { return pVal ? copy_text_out(name_, pVal) : E_POINTER; }

STDMETHODIMP CRule::put_Name(BSTR newVal) {
    touched();
    return keep_text(newVal, name_);
}

STDMETHODIMP CRule::get_Trigger(TTriggerType* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = trigger_;
    return S_OK;
}

STDMETHODIMP CRule::put_Trigger(TTriggerType newVal) {
    trigger_ = newVal;
    touched();
    return S_OK;
}

STDMETHODIMP CRule::get_MatchingType(TRuleMatchingType* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = matching_;
    return S_OK;
}

STDMETHODIMP CRule::put_MatchingType(TRuleMatchingType newVal) {
    matching_ = newVal;
    touched();
    return S_OK;
}

STDMETHODIMP CRule::get_Filters(IFilterCollection** pVal) {
    if (!pVal) return E_POINTER;
    return filters_.copy_to(pVal);
}

STDMETHODIMP CRule::get_Actions(IRuleActionCollection** pVal) {
    if (!pVal) return E_POINTER;
    return actions_.copy_to(pVal);
}

STDMETHODIMP CRule::BackupRule() {
    return kit::com::guarded([&] {
        if (!filters_ || !actions_) return E_FAIL;
        SavedState state;
        HRESULT hr;
        if (FAILED(hr = tec::rules::CreateFilterList(state.filters))) return hr;
        if (FAILED(hr = tec::rules::CopyFilters(filters_.get(), state.filters.get()))) return hr;
        if (FAILED(hr = tec::rules::CreateActionList(state.actions))) return hr;
        if (FAILED(hr = tec::rules::CopyActions(actions_.get(), state.actions.get()))) return hr;
        state.trigger = trigger_;
        state.matching = matching_;
        if (FAILED(hr = keep_text(name_.get(), state.name))) return hr;
        saved_.push_back(std::move(state));
        return S_OK;
    });
}

STDMETHODIMP CRule::RestoreRule() {
    return kit::com::guarded([&] {
        if (!filters_ || !actions_ || saved_.empty()) return E_FAIL;
        SavedState state = std::move(saved_.back());
        saved_.pop_back();
        if (!state.filters || !state.actions) return E_FAIL;
        filters_->RemoveAll();
        actions_->RemoveAll();
        HRESULT hr;
        if (FAILED(hr = tec::rules::CopyFilters(state.filters.get(), filters_.get()))) return hr;
        if (FAILED(hr = tec::rules::CopyActions(state.actions.get(), actions_.get()))) return hr;
        trigger_ = state.trigger;
        matching_ = state.matching;
        name_ = std::move(state.name);
        touched();
        return S_OK;
    });
}
