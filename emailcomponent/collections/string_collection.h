// TStringCollectionImpl: the one implementation of the e-mail and country lists of a
// contact (EmailsCollection, CountryCollection): texts in the order added, stored exactly
// as given, duplicates allowed, indexed 1 to Count; no enumerator.
//
// Whoever indexes a contact by these texts watches the list (IContentWatch) and is told of
// every change.
//
// Threads: apartment-threaded; used on the thread that created it.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

#include "TolvoEmailComponent.h"
#include "emailcomponent/addressbook/content_watch.h"
#include "kit/com/guard.h"
#include "kit/com/bstr.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"

namespace tec {

template <class Derived, class Collection>
class TStringCollectionImpl : public kit::com::ObjectRoot<Derived>,
                              public kit::com::Dispatch<Collection>,
                              public IContentWatch {
public:
    using Interfaces = kit::com::InterfaceList<Collection, IContentWatch>;

    void STDMETHODCALLTYPE watch(addressbook::ContentWatcher* watcher) override { watchers_.add(watcher); }
    void STDMETHODCALLTYPE unwatch(addressbook::ContentWatcher* watcher) override { watchers_.remove(watcher); }

    STDMETHODIMP get_Count(long* pVal) override {
        if (!pVal) return E_POINTER;
        *pVal = static_cast<long>(texts_.size());
        return S_OK;
    }
    STDMETHODIMP Add(BSTR Val) override {
        if (SysStringLen(Val) == 0) return E_INVALIDARG;
        return kit::com::guarded([&] {
            texts_.push_back(kit::com::to_wstring(Val));
            changed();
            return S_OK;
        });
    }
    STDMETHODIMP Remove(long Index) override {
        if (!valid(Index)) return E_INVALIDARG;
        texts_.erase(texts_.begin() + (Index - 1));
        changed();
        return S_OK;
    }
    STDMETHODIMP RemoveAll() override {
        texts_.clear();
        changed();
        return S_OK;
    }
    STDMETHODIMP get_Item(long Index, BSTR* pVal) override {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        if (!valid(Index)) return E_INVALIDARG;
        return kit::com::copy_to(texts_[static_cast<size_t>(Index - 1)], pVal);
    }

    const std::vector<std::wstring>& texts() const { return texts_; }

private:
    bool valid(long index) const { return index >= 1 && static_cast<size_t>(index) <= texts_.size(); }
    void changed() {
        watchers_.notify(static_cast<Collection*>(this), addressbook::kFieldsChanged | addressbook::kNumbersChanged);
    }

    std::vector<std::wstring> texts_;
    addressbook::ContentWatchers watchers_;
};

class CEmailsCollection : public TStringCollectionImpl<CEmailsCollection, IEmailsCollection> {};
class CCountryCollection : public TStringCollectionImpl<CCountryCollection, ICountryCollection> {};

}  // namespace tec
