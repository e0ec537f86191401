#include "emailcomponent/addressbook/contact_lists.h"

#include "emailcomponent/addressbook/ab_contacts_collection.h"

namespace tec::addressbook {

namespace {

// A creation that succeeds without an object is a failure of its own.
template <class I>
HRESULT made(HRESULT hr, const kit::com::ComPtr<I>& out) {
    if (FAILED(hr)) return hr;
    return out ? S_OK : E_FAIL;
}

template <class I>
HRESULT create_by_class(REFCLSID clsid, kit::com::ComPtr<I>& out) {
    return made(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(I), out.put_void()), out);
}

}  // namespace

HRESULT make_emails(kit::com::ComPtr<IEmailsCollection>& out) { return create_by_class(CLSID_EmailsCollection, out); }

HRESULT make_countries(kit::com::ComPtr<ICountryCollection>& out) {
    return create_by_class(CLSID_CountryCollection, out);
}

HRESULT make_phone_numbers(kit::com::ComPtr<IPhoneNumberCollection>& out) {
    return create_by_class(CLSID_PhoneNumberCollection, out);
}

HRESULT make_phone_number(kit::com::ComPtr<IPhoneNumber>& out) { return create_by_class(CLSID_PhoneNumber, out); }

HRESULT make_contacts(kit::com::ComPtr<IABContactsCollection>& out) {
    return made(kit::com::ComObject<CABContactsCollection>::create(IID_IABContactsCollection, out.put_void()), out);
}

}  // namespace tec::addressbook
