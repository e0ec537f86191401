/*
 * Defines the class factories for the three rule collections, whose behaviour comes entirely from
 * the shared collection template.
 */
#include "emailcomponent/rules/rule_collections.h"

#include "emailcomponent/class_table.h"
#include "kit/com/factory.h"

TEC_CLASS_FACTORY(RuleCollection, kit::com::ClassFactory<CRuleCollection, true>)
TEC_CLASS_FACTORY(FilterCollection, kit::com::ClassFactory<CFilterCollection, true>)
TEC_CLASS_FACTORY(RuleActionCollection, kit::com::ClassFactory<CRuleActionCollection, true>)
