// CTolvoActionCollection ("TolvoEmailComponent.TolvoActionCollection"): a list of actions on
// the collection template (the action table and every list handed out).
//
// Threads: apartment-threaded; used on the thread that made it or through marshalling.
#pragma once

#include "TolvoEmailComponent.h"
#include "emailcomponent/collections/ptr_vector_collection.h"

class CTolvoActionCollection
    : public kit::com::ObjectRoot<CTolvoActionCollection>,
      public tec::TXPtrVectorCollectionImpl<CTolvoActionCollection, ITolvoActionCollection, ITolvoAction> {
public:
    using Interfaces = kit::com::InterfaceList<ITolvoActionCollection>;
};
