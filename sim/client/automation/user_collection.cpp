/*
 * Keeps an ordered list of user objects that callers index from 1, so the bounds checks accept 1
 * up to the size and subtract one before reaching the vector.
 */
#include "sim/client/automation/user_collection.h"

#include "kit/com/enumerator.h"

namespace tolvo4com {

STDMETHODIMP CTolvoUserCollection::get_Count(long* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = static_cast<long>(users_.size());
    return S_OK;
}

// The output is set to null before the index check, so a call with a bad index hands back no stale
// pointer.
STDMETHODIMP CTolvoUserCollection::get_Item(long Index, ITolvoUser** pVal) {
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    if (Index < 1 || Index > static_cast<long>(users_.size())) return E_INVALIDARG;
    return users_[Index - 1].copy_to(pVal);
}

STDMETHODIMP CTolvoUserCollection::Add(ITolvoUser* pItem) {
    if (!pItem) return E_INVALIDARG;
    users_.emplace_back(pItem);
    return S_OK;
}

STDMETHODIMP CTolvoUserCollection::Remove(long Index) {
    if (Index < 1 || Index > static_cast<long>(users_.size())) return E_INVALIDARG;
    users_.erase(users_.begin() + (Index - 1));
    return S_OK;
}

STDMETHODIMP CTolvoUserCollection::RemoveAll() {
    users_.clear();
    return S_OK;
}

// The users are first copied into a list of Variants, so a later Add or Remove does not change
// what this enumerator yields.
STDMETHODIMP CTolvoUserCollection::get__NewEnum(IUnknown** ppEnum) {
    std::vector<kit::com::Variant> items;
    for (const auto& user : users_) items.emplace_back(static_cast<IDispatch*>(user.get()));
    return kit::com::new_variant_enum(std::move(items), ppEnum);
}

}  // namespace tolvo4com
