/*
 * Walks a contact collection once and counts the named and the callable contacts. For each contact
 * it reads the name and tallies the numbers and the fax numbers among them. A named contact raises
 * both counts, so callable is never below named.
 */
#include "emailcomponent/actions/contact_counts.h"

#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"

using kit::com::Bstr;
using kit::com::ComPtr;

namespace tec::actions {

HRESULT CountNamedAndCallable(IABContactsCollection* contacts, bool strict, long& named, long& callable) {
    // Cleared before the first call, so a failing Count leaves zeros and not the caller's old
    // values.
    named = callable = 0;
    long count = 0;
    HRESULT hr = contacts->get_Count(&count);
    if (FAILED(hr)) return hr;
    for (long i = 1; i <= count; ++i) {
        ComPtr<IABContact> contact;
        // A contact that cannot be fetched is passed over in both modes.
        if (FAILED(contacts->get_Item(i, contact.put())) || !contact) continue;
        Bstr name;
        const bool name_read = SUCCEEDED(contact->get_TolvoName(name.put()));
        ComPtr<IPhoneNumberCollection> numbers;
        const bool numbers_read = SUCCEEDED(contact->get_PhoneNumbers(numbers.put()));
        if (strict && (!name_read || !numbers_read)) continue;
        long total = 0;
        long faxes = 0;
        if (numbers && SUCCEEDED(numbers->get_Count(&total))) {
            for (long n = 1; n <= total; ++n) {
                ComPtr<IPhoneNumber> number;
                VARIANT_BOOL fax = VARIANT_FALSE;
                // A number that cannot be read is not counted as a fax but stays in the total: two
                // numbers, one fax and one unreadable, give 2 > 1 and make the contact callable.
                if (SUCCEEDED(numbers->get_Item(n, number.put())) && number && SUCCEEDED(number->get_IsFax(&fax)) &&
                    fax == VARIANT_TRUE)
                    ++faxes;
            }
        } else {
            // Drops whatever a failed Count may have left, so that the name alone decides.
            total = 0;
        }
        const bool is_named = name_read && name.length() > 0;
        if (is_named) ++named;
        if (is_named || total > faxes) ++callable;
    }
    return S_OK;
}

}  // namespace tec::actions
