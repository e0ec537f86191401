/*
 * Finds the actions that fit an event by walking the rules through their COM interfaces.
 * MatchRules passes over rules whose trigger type differs from the event's; for the others,
 * rule_matches gives RuleMatches the filter count and a callback that runs EvaluateFilter on one
 * filter at a time. EvaluateFilter picks a person or a text comparison by the filter's field, and
 * filter_outcome reduces its result to met or not met. No state is kept between calls, and
 * collection indexes start at 1.
 */
#include "emailcomponent/rules/rule_evaluation.h"

#include <optional>
#include <string_view>

#include "emailcomponent/addressbook/contact_matching.h"
#include "emailcomponent/rules/com_items.h"
#include "emailcomponent/rules/rule_matching.h"
#include "emailcomponent/rules/rule_record.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/variant.h"

namespace tec::rules {

using kit::com::Bstr;
using kit::com::ComPtr;

namespace {

// A null BSTR becomes nullopt, which keeps a text that was never set apart from an empty one. The
// view borrows the BSTR's memory, so the BSTR must outlive it.
std::optional<std::wstring_view> text_view(BSTR text) {
    if (!text) return std::nullopt;
    return std::wstring_view(text, SysStringLen(text));
}

HRESULT evaluate_person(ITriggerInfo* trigger, long match, const VARIANT& pattern, TTriggerType trigger_type) {
    if (V_VT(&pattern) != VT_DISPATCH) return E_UNEXPECTED;
    ComPtr<IDispatch> party;
    HRESULT hr = PersonIsOwner(trigger_type) ? trigger->get_Owner(party.put()) : trigger->get_Recipient(party.put());
    if (FAILED(hr)) return hr;
    if (!party) return S_FALSE;
    ComPtr<IABContact> contact = party.try_query<IABContact>();
    ComPtr<IABContact> wanted;
    // wanted stays null when the pattern holds a null pointer or an object that is no contact. The
    // comparison is still called with it, so what a missing pattern contact means for each match
    // type is decided there.
    if (V_DISPATCH(&pattern)) wanted = ComPtr<IDispatch>(V_DISPATCH(&pattern)).try_query<IABContact>();
    if (!contact) return S_FALSE;
    hr = addressbook::CompareContacts(match, contact.get(), wanted.get());
    if (FAILED(hr)) return hr;
    // Other success codes are folded into S_FALSE, so S_OK is the one value that means the filter
    // holds.
    return hr == S_OK ? S_OK : S_FALSE;
}

HRESULT evaluate_text(ITriggerInfo* trigger, long match, const VARIANT& pattern, FilterField field) {
    if (V_VT(&pattern) != VT_BSTR) return E_FAIL;
    Bstr text;
    HRESULT hr = field == FilterField::Subject ? trigger->get_Subject(text.put()) : trigger->get_Text(text.put());
    if (FAILED(hr)) return hr;
    return TextFilterMet(match, text_view(text.get()), text_view(V_BSTR(&pattern))) ? S_OK : S_FALSE;
}

FilterOutcome filter_outcome(IFilterCollection* filters, long index, ITriggerInfo* trigger, TTriggerType type) {
    ComPtr<IRuleFilter> filter;
    // Skipped is kept for items that cannot be fetched; an EvaluateFilter error becomes NotMet.
    // Under all-filters, outcomes Met, Skipped, Met still match, while Met, Skipped and an error
    // do not.
    if (FAILED(filters->get_Item(index, filter.put())) || !filter) return FilterOutcome::Skipped;
    return EvaluateFilter(trigger, filter.get(), type) == S_OK ? FilterOutcome::Met : FilterOutcome::NotMet;
}

bool rule_matches(IRule* rule, ITriggerInfo* trigger) {
    ComPtr<IFilterCollection> filters;
    TRuleMatchingType matching = RuleMatching_AllFilters;
    TTriggerType type = Trigger_Unknown;
    if (FAILED(rule->get_Filters(filters.put())) || !filters || FAILED(rule->get_MatchingType(&matching)) ||
        FAILED(rule->get_Trigger(&type)))
        return false;
    long count = 0;
    if (FAILED(filters->get_Count(&count))) return false;
    // The lambda captures locals by reference, which works because RuleMatches calls it only while
    // it runs and does not store it.
    return RuleMatches(matching, count,
                       [&](long i) { return filter_outcome(filters.get(), i, trigger, type); });
}

void append_actions(IRule* rule, IRuleActionCollection* result) {
    ComPtr<IRuleActionCollection> actions;
    if (FAILED(rule->get_Actions(actions.put()))) return;
    ForEachItem<IRuleAction>(actions.get(), [&](const ComPtr<IRuleAction>& action) { result->Add(action.get()); });
}

}  // namespace

HRESULT EvaluateFilter(ITriggerInfo* trigger, IRuleFilter* filter, TTriggerType trigger_type) {
    if (!trigger || !filter) return E_INVALIDARG;
    TFilterMatchType match = FilterMatch_Equal;
    TFilterType type = Filter_Unknown;
    kit::com::Variant pattern;
    HRESULT hr;
    if (FAILED(hr = filter->get_Match(&match))) return hr;
    if (FAILED(hr = filter->get_Type(&type))) return hr;
    if (FAILED(hr = filter->get_Pattern(pattern.put()))) return hr;
    switch (const FilterField field = FieldOf(type)) {
        case FilterField::Person:
            return evaluate_person(trigger, match, pattern.get(), trigger_type);
        case FilterField::Subject:
        case FilterField::Text:
            return evaluate_text(trigger, match, pattern.get(), field);
        case FilterField::None:
            break;
    }
    return S_FALSE;
}

HRESULT MatchRules(IRuleCollection* rules, ITriggerInfo* trigger, IRuleActionCollection* result) {
    if (!rules || !trigger || !result) return E_INVALIDARG;
    long count = 0;
    TTriggerType event = Trigger_Unknown;
    HRESULT hr;
    if (FAILED(hr = rules->get_Count(&count))) return hr;
    if (FAILED(hr = trigger->get_Type(&event))) return hr;
    for (long i = 1; i <= count; ++i) {
        ComPtr<IRule> rule;
        TTriggerType type = Trigger_Unknown;
        if (FAILED(rules->get_Item(i, rule.put())) || !rule || FAILED(rule->get_Trigger(&type))) continue;
        if (type != event) continue;
        if (rule_matches(rule.get(), trigger)) append_actions(rule.get(), result);
    }
    return S_OK;
}

}  // namespace tec::rules
