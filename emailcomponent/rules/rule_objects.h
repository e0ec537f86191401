// Making rule objects inside the module, deep copies of filter and action collections,
// and the conversions between the rule objects and their plain records (rule_record.h)
// that saving and loading use.
//
// Threads: the rule objects' apartment.
#pragma once

#include <memory>
#include <vector>

#include "TolvoEmailComponent.h"
#include "emailcomponent/rules/change_flag.h"
#include "emailcomponent/rules/rule_record.h"
#include "kit/com/com_ptr.h"

namespace tec::rules {

HRESULT CreateFilterList(kit::com::ComPtr<IFilterCollection>& list);
HRESULT CreateActionList(kit::com::ComPtr<IRuleActionCollection>& list);
HRESULT CreateContactList(kit::com::ComPtr<IABContactsCollection>& list);

// Appends to destination a new copy (Assign) of every item of source, in order; the
// destination is not emptied. E_INVALIDARG for a missing collection, E_ABORT for an item
// that cannot be read or made.
HRESULT CopyFilters(IFilterCollection* source, IFilterCollection* destination);
HRESULT CopyActions(IRuleActionCollection* source, IRuleActionCollection* destination);

// What a rule object holds, read through its interfaces (items that cannot be read are
// left out; a missing text is an empty one).
HRESULT RecordOfRule(IRule* rule, RuleRecord& record);
std::vector<RuleRecord> RecordsOfRules(IRuleCollection* rules);

// New objects for the stored rules, added to rules; contacts get tec (the main object's
// holder) as their TEC; every rule object made carries flag.
void AddRules(const std::vector<RuleRecord>& records, IDispatch* tec, const std::shared_ptr<ChangeFlag>& flag,
              IRuleCollection* rules);

}  // namespace tec::rules
