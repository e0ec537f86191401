/*
 * Creates the component's COM objects from their implementation classes and hands them out as
 * interface pointers. Each public function only names the class, while the shared template does
 * the creation, so all of them report failure alike.
 */
#include "emailcomponent/addressbook/contact_lists.h"

#include "emailcomponent/addressbook/ab_contact.h"
#include "emailcomponent/addressbook/ab_contacts_collection.h"
#include "emailcomponent/collections/string_collection.h"
#include "emailcomponent/phone/phone_number.h"
#include "emailcomponent/phone/phone_number_collection.h"

namespace tec::addressbook {

namespace {

// The component's own class, made directly: a creation that succeeds without an object
// is a failure of its own.
template <class T, class I>
HRESULT make(kit::com::ComPtr<I>& out) {
    // The interface asked for is the one the caller's pointer is typed for, so the untyped pointer
    // written back fits it.
    HRESULT hr = kit::com::ComObject<T>::create(__uuidof(I), out.put_void());
    if (FAILED(hr)) return hr;
    // S_OK therefore promises a non-null pointer.
    return out ? S_OK : E_FAIL;
}

}  // namespace

HRESULT make_emails(kit::com::ComPtr<IEmailsCollection>& out) { return make<CEmailsCollection>(out); }
HRESULT make_countries(kit::com::ComPtr<ICountryCollection>& out) { return make<CCountryCollection>(out); }
HRESULT make_phone_numbers(kit::com::ComPtr<IPhoneNumberCollection>& out) { return make<CPhoneNumberCollection>(out); }
HRESULT make_phone_number(kit::com::ComPtr<IPhoneNumber>& out) { return make<CPhoneNumber>(out); }
HRESULT make_contact(kit::com::ComPtr<IABContact>& out) { return make<CABContact>(out); }
HRESULT make_contacts(kit::com::ComPtr<IABContactsCollection>& out) { return make<CABContactsCollection>(out); }

}  // namespace tec::addressbook
