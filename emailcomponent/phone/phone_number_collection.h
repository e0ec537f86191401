// CPhoneNumberCollection ("TolvoEmailComponent.PhoneNumberCollection"): a contact's phone
// numbers, on the collection template, with Assign and the two finders. Whoever indexes
// the numbers watches the list (IContentWatch) and is told when the list or one of its
// numbers changes.
//
// Threads: apartment-threaded; used on the main object's thread.
#pragma once

#include "TolvoEmailComponent.h"
#include "emailcomponent/addressbook/content_watch.h"
#include "emailcomponent/collections/ptr_vector_collection.h"

class CPhoneNumberCollection
    : public kit::com::ObjectRoot<CPhoneNumberCollection>,
      public tec::TXPtrVectorCollectionImpl<CPhoneNumberCollection, IPhoneNumberCollection, IPhoneNumber>,
      public IContentWatch,
      private tec::addressbook::ContentWatcher {
    using Base = tec::TXPtrVectorCollectionImpl<CPhoneNumberCollection, IPhoneNumberCollection, IPhoneNumber>;

public:
    using Interfaces = kit::com::InterfaceList<IPhoneNumberCollection, IContentWatch>;

    void final_release() { watch_items(false); }

    STDMETHODIMP Add(IPhoneNumber* pItem) override;
    STDMETHODIMP Remove(long Index) override;
    STDMETHODIMP RemoveAll() override;
    STDMETHODIMP Assign(IPhoneNumberCollection* pVal) override;
    STDMETHODIMP FindEqual(IPhoneNumber* pVal, IPhoneNumber** ppFound) override;
    STDMETHODIMP FindByNumberToCall(BSTR strNumberToCall_Cleaned, IPhoneNumber** ppFound) override;

    void STDMETHODCALLTYPE watch(tec::addressbook::ContentWatcher* watcher) override { watchers_.add(watcher); }
    void STDMETHODCALLTYPE unwatch(tec::addressbook::ContentWatcher* watcher) override { watchers_.remove(watcher); }

private:
    // Registers with (or leaves) every number of the list that can be watched.
    void watch_items(bool on);
    void content_changed(IUnknown*, unsigned changes) override { changed(changes); }
    void changed(unsigned changes = tec::addressbook::kNumbersChanged) {
        watchers_.notify(static_cast<IPhoneNumberCollection*>(this), changes);
    }

    tec::addressbook::ContentWatchers watchers_;
};
