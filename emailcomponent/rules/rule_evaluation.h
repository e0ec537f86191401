// The filter test and rule matching over the rule objects' interfaces: which actions of
// the rules fit one event (TriggerInfo). The decisions themselves are rule_matching's and
// the contact comparison's; this layer reads the objects and hands the values over.
//
// Threads: the calling thread; the rules must not change while it runs.
#pragma once

#include "TolvoEmailComponent.h"

namespace tec::rules {

// One filter against the event: S_OK when it holds, S_FALSE when not, or a failure (a
// person filter whose pattern is no object: E_UNEXPECTED; a text filter whose pattern is
// no text: E_FAIL). trigger_type is the rule's trigger type, which picks the party.
HRESULT EvaluateFilter(ITriggerInfo* trigger, IRuleFilter* filter, TTriggerType trigger_type);

// The actions of every rule of rules whose trigger and filters fit the event, appended to
// result in rule order (the rules' own action objects). A failure of the rules' Count or
// the trigger's Type is returned; single rules that cannot be read contribute nothing.
HRESULT MatchRules(IRuleCollection* rules, ITriggerInfo* trigger, IRuleActionCollection* result);

}  // namespace tec::rules
