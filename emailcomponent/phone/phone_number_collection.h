// CPhoneNumberCollection ("TolvoEmailComponent.PhoneNumberCollection"): a contact's phone
// numbers, on the collection template, with Assign and the two finders.
//
// Threads: apartment-threaded; used on the main object's thread.
#pragma once

#include "TolvoEmailComponent.h"
#include "emailcomponent/collections/ptr_vector_collection.h"

class CPhoneNumberCollection
    : public kit::com::ObjectRoot<CPhoneNumberCollection>,
      public tec::TXPtrVectorCollectionImpl<CPhoneNumberCollection, IPhoneNumberCollection, IPhoneNumber> {
public:
    using Interfaces = kit::com::InterfaceList<IPhoneNumberCollection>;

    STDMETHODIMP Assign(IPhoneNumberCollection* pVal) override { return assign(pVal); }
    STDMETHODIMP FindEqual(IPhoneNumber* pVal, IPhoneNumber** ppFound) override;
    STDMETHODIMP FindByNumberToCall(BSTR strNumberToCall_Cleaned, IPhoneNumber** ppFound) override;
};
