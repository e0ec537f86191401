// The three collections of the rules ("TolvoEmailComponent.RuleCollection",
// ".FilterCollection", ".RuleActionCollection") on the collection template; a change
// raises the change flag the collection carries (see change_flag.h).
//
// Threads: apartment-threaded; used on the main object's thread or through marshalling.
#pragma once

#include "TolvoEmailComponent.h"
#include "emailcomponent/collections/ptr_vector_collection.h"
#include "emailcomponent/rules/change_flag.h"

namespace tec::rules {

template <class Derived, class Collection, class Item>
class TrackedCollection : public TXPtrVectorCollectionImpl<Derived, Collection, Item>, public Tracked {
    using Base = TXPtrVectorCollectionImpl<Derived, Collection, Item>;

public:
    STDMETHODIMP Add(Item* pItem) override {
        touched();
        return Base::Add(pItem);
    }
    STDMETHODIMP Remove(long Index) override {
        touched();
        return Base::Remove(Index);
    }
    STDMETHODIMP RemoveAll() override {
        touched();
        return Base::RemoveAll();
    }
};

}  // namespace tec::rules

class CRuleCollection : public kit::com::ObjectRoot<CRuleCollection>,
                        public tec::rules::TrackedCollection<CRuleCollection, IRuleCollection, IRule> {
public:
    using Interfaces = kit::com::InterfaceList<IRuleCollection>;
};

class CFilterCollection : public kit::com::ObjectRoot<CFilterCollection>,
                          public tec::rules::TrackedCollection<CFilterCollection, IFilterCollection, IRuleFilter> {
public:
    using Interfaces = kit::com::InterfaceList<IFilterCollection>;
};

class CRuleActionCollection
    : public kit::com::ObjectRoot<CRuleActionCollection>,
      public tec::rules::TrackedCollection<CRuleActionCollection, IRuleActionCollection, IRuleAction> {
public:
    using Interfaces = kit::com::InterfaceList<IRuleActionCollection>;
};
