/*
 * Keeps a contact's phone numbers and passes their changes on to whoever watches the list. The
 * list watches its members, so each operation that changes the membership must also adjust the
 * watching and then notify. The finders compare by cleaned form and may clean the numbers they
 * visit.
 */
#include "emailcomponent/phone/phone_number_collection.h"

#include "emailcomponent/class_table.h"
#include "kit/com/factory.h"

TEC_CLASS_FACTORY(PhoneNumberCollection, kit::com::ClassFactory<CPhoneNumberCollection, true>)

namespace {

kit::com::ComPtr<IContentWatch> watchable(IPhoneNumber* number) {
    return kit::com::ComPtr<IPhoneNumber>(number).try_query<IContentWatch>();
}

}  // namespace

void CPhoneNumberCollection::watch_items(bool on) {
    for (const auto& item : items())
        if (auto w = watchable(item.get())) on ? w->watch(this) : w->unwatch(this);
}

STDMETHODIMP CPhoneNumberCollection::Add(IPhoneNumber* pItem) {
    HRESULT hr = Base::Add(pItem);
    if (FAILED(hr)) return hr;
    if (auto w = watchable(pItem)) w->watch(this);
    changed();
    return hr;
}

STDMETHODIMP CPhoneNumberCollection::Remove(long Index) {
    kit::com::ComPtr<IPhoneNumber> leaving;
    // Index counts from 1. The item is held here because it must still be reachable for unwatch
    // after the base has dropped it.
    if (Index >= 1 && static_cast<size_t>(Index) <= items().size()) leaving = items()[static_cast<size_t>(Index - 1)];
    HRESULT hr = Base::Remove(Index);
    if (FAILED(hr)) return hr;
    if (auto w = watchable(leaving.get())) w->unwatch(this);
    changed();
    return hr;
}

STDMETHODIMP CPhoneNumberCollection::RemoveAll() {
    watch_items(false);
    HRESULT hr = Base::RemoveAll();
    changed();
    return hr;
}

STDMETHODIMP CPhoneNumberCollection::Assign(IPhoneNumberCollection* pVal) {
    watch_items(false);
    HRESULT hr = assign(pVal);
    // Runs whatever assign returned, so the items now in the list are watched even after a
    // failure.
    watch_items(true);
    changed();
    return hr;
}

STDMETHODIMP CPhoneNumberCollection::FindEqual(IPhoneNumber* pVal, IPhoneNumber** ppFound) {
    if (!pVal || !ppFound) return E_INVALIDARG;
    *ppFound = nullptr;
    // Works on a copy, since a comparison can clean a number and so notify watchers in the middle
    // of the loop.
    const auto snapshot = items();
    for (const auto& item : snapshot) {
        VARIANT_BOOL equal = VARIANT_FALSE;
        // A number whose comparison fails, for instance for want of holders, counts as no match
        // and does not end the search.
        if (item && SUCCEEDED(pVal->IsEqual(item.get(), &equal)) && equal == VARIANT_TRUE) return item.copy_to(ppFound);
    }
    return S_OK;
}

STDMETHODIMP CPhoneNumberCollection::FindByNumberToCall(BSTR strNumberToCall_Cleaned, IPhoneNumber** ppFound) {
    if (ppFound) *ppFound = nullptr;
    const auto snapshot = items();
    for (const auto& item : snapshot) {
        VARIANT_BOOL equal = VARIANT_FALSE;
        if (item && SUCCEEDED(item->IsEqualNumberToCall(strNumberToCall_Cleaned, &equal)) && equal == VARIANT_TRUE)
            return ppFound ? item.copy_to(ppFound) : S_OK;
    }
    return S_FALSE;
}
