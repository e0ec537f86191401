#include "emailcomponent/phone/phone_number_collection.h"

#include "emailcomponent/class_table.h"
#include "kit/com/factory.h"

TEC_CLASS_FACTORY(PhoneNumberCollection, kit::com::ClassFactory<CPhoneNumberCollection, true>)

STDMETHODIMP CPhoneNumberCollection::FindEqual(IPhoneNumber* pVal, IPhoneNumber** ppFound) {
    if (!pVal || !ppFound) return E_INVALIDARG;
    *ppFound = nullptr;
    const auto snapshot = items();
    for (const auto& item : snapshot) {
        VARIANT_BOOL equal = VARIANT_FALSE;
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
