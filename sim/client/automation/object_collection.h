// The read-only collections of calls and of voicemails: the library's objects for a list
// of client object ids, made when the collection is asked for, indexed from 1.
//
// Threads: the apartment of the application object (apartment model).
#pragma once

#include <vector>

#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/enumerator.h"
#include "kit/com/object.h"

namespace tolvo4com {

template <class Collection, class Item>
class CObjectCollection : public kit::com::ObjectRoot<CObjectCollection<Collection, Item>>,
                          public kit::com::Dispatch<Collection> {
public:
    using Interfaces = kit::com::InterfaceList<Collection>;

    explicit CObjectCollection(std::vector<kit::com::ComPtr<Item>> items) : items_(std::move(items)) {}

    STDMETHODIMP get_Count(long* pVal) override {
        if (!pVal) return E_POINTER;
        *pVal = static_cast<long>(items_.size());
        return S_OK;
    }
    STDMETHODIMP get_Item(long Index, Item** pVal) override {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        if (Index < 1 || Index > static_cast<long>(items_.size())) return E_INVALIDARG;
        return items_[Index - 1].copy_to(pVal);
    }
    STDMETHODIMP get__NewEnum(IUnknown** ppEnum) override {
        std::vector<kit::com::Variant> items;
        for (const auto& item : items_) items.emplace_back(static_cast<IDispatch*>(item.get()));
        return kit::com::new_variant_enum(std::move(items), ppEnum);
    }

private:
    std::vector<kit::com::ComPtr<Item>> items_;
};

}  // namespace tolvo4com
