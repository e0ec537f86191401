// TXPtrVectorCollectionImpl: the one implementation of the component's object
// collections (actions, rules, filters, rule actions, phone numbers): items in insertion
// order, each holding one reference, indexed 1 to Count; Item is the default member and
// _NewEnum an enumerator of VT_DISPATCH items over the live list.
//
//   class CPhoneNumberCollection
//       : public kit::com::ObjectRoot<CPhoneNumberCollection>,
//         public tec::TXPtrVectorCollectionImpl<CPhoneNumberCollection, IPhoneNumberCollection, IPhoneNumber> {
//   public:
//       using Interfaces = kit::com::InterfaceList<IPhoneNumberCollection>;
//       STDMETHODIMP Assign(IPhoneNumberCollection* p) override { return assign(p); }
//       ...
//   };
//
// Threads: apartment-threaded; used on the thread that created it or through marshalling.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <memory>
#include <vector>

#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"

namespace tec {

template <class Item>
using ItemList = std::vector<kit::com::ComPtr<Item>>;

// IEnumVARIANT over a collection's live list: keeps a reference on the collection for
// its own lifetime; a clone walks the same list from the same position. Items added or
// removed while it runs are seen as they are when Next reaches them.
template <class Item>
class LiveListEnumerator : public kit::com::ObjectRoot<LiveListEnumerator<Item>>, public IEnumVARIANT {
public:
    using Interfaces = kit::com::InterfaceList<IEnumVARIANT>;

    LiveListEnumerator(IUnknown* owner, const ItemList<Item>* items, size_t position)
        : owner_(owner), items_(items), position_(position) {}

    static HRESULT create(IUnknown* owner, const ItemList<Item>* items, size_t position, IEnumVARIANT** out) {
        return kit::com::ComObject<LiveListEnumerator>::create(IID_IEnumVARIANT, reinterpret_cast<void**>(out),
                                                                owner, items, position);
    }

    STDMETHODIMP Next(ULONG count, VARIANT* out, ULONG* fetched) override {
        if (!out || (count > 1 && !fetched)) return E_POINTER;
        if (fetched) *fetched = 0;
        ULONG n = 0;
        while (n < count && position_ < items_->size()) {
            IDispatch* item = (*items_)[position_].get();
            if (!item) {
                for (ULONG i = 0; i < n; ++i) VariantClear(&out[i]);
                return E_FAIL;
            }
            VariantInit(&out[n]);
            V_VT(&out[n]) = VT_DISPATCH;
            V_DISPATCH(&out[n]) = item;
            item->AddRef();
            ++n;
            ++position_;
        }
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG count) override {
        const size_t left = position_ < items_->size() ? items_->size() - position_ : 0;
        position_ += count < left ? count : left;
        return count <= left ? S_OK : S_FALSE;
    }
    STDMETHODIMP Reset() override {
        position_ = 0;
        return S_OK;
    }
    STDMETHODIMP Clone(IEnumVARIANT** out) override {
        if (!out) return E_POINTER;
        return create(owner_.get(), items_, position_, out);
    }

private:
    kit::com::ComPtr<IUnknown> owner_;  // keeps the list alive
    const ItemList<Item>* items_;
    size_t position_;
};

template <class Derived, class Collection, class Item>
class TXPtrVectorCollectionImpl : public kit::com::Dispatch<Collection> {
public:
    STDMETHODIMP get_Count(long* pVal) override {
        if (!pVal) return E_POINTER;
        *pVal = static_cast<long>(items_.size());
        return S_OK;
    }
    STDMETHODIMP Add(Item* pItem) override {
        if (!pItem) return E_POINTER;
        try {
            items_.emplace_back(pItem);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }
    STDMETHODIMP Remove(long Index) override {
        if (!valid(Index)) return E_INVALIDARG;
        auto removed = std::move(items_[static_cast<size_t>(Index - 1)]);
        items_.erase(items_.begin() + (Index - 1));
        return S_OK;
    }
    STDMETHODIMP RemoveAll() override {
        auto removed = std::move(items_);
        items_.clear();
        return S_OK;
    }
    STDMETHODIMP get_Item(long Index, Item** pVal) override {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        if (!valid(Index)) return E_INVALIDARG;
        const auto& item = items_[static_cast<size_t>(Index - 1)];
        if (!item) return E_FAIL;
        return item.copy_to(pVal);
    }
    STDMETHODIMP get__NewEnum(IUnknown** ppEnum) override {
        if (!ppEnum) return E_POINTER;
        *ppEnum = nullptr;
        IUnknown* self = nullptr;
        static_cast<Collection*>(static_cast<Derived*>(this))->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&self));
        kit::com::ComPtr<IUnknown> owner = kit::com::ComPtr<IUnknown>::adopt(self);
        IEnumVARIANT* e = nullptr;
        if (FAILED(LiveListEnumerator<Item>::create(owner.get(), &items_, 0, &e)) || !e) return E_OUTOFMEMORY;
        *ppEnum = e;
        return S_OK;
    }

    // Makes this collection hold the same objects as source, in its order (items that
    // source cannot give are skipped). Assigning a collection to itself changes nothing.
    HRESULT assign(Collection* source) {
        if (!source) return E_INVALIDARG;
        kit::com::ComPtr<IUnknown> own, other;
        static_cast<Collection*>(static_cast<Derived*>(this))->QueryInterface(IID_IUnknown, own.put_void());
        source->QueryInterface(IID_IUnknown, other.put_void());
        if (own == other) return S_OK;
        ItemList<Item> copied;
        long count = 0;
        source->get_Count(&count);
        try {
            for (long i = 1; i <= count; ++i) {
                kit::com::ComPtr<Item> item;
                if (SUCCEEDED(source->get_Item(i, item.put())) && item) copied.push_back(item);
            }
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        items_.swap(copied);
        return S_OK;
    }

    const ItemList<Item>& items() const { return items_; }

private:
    bool valid(long index) const { return index >= 1 && static_cast<size_t>(index) <= items_.size(); }

    ItemList<Item> items_;
};

}  // namespace tec
