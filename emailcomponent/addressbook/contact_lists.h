// Making the address book's objects: contacts and contact collections, and what they are
// built from (the e-mail and country lists, phone numbers and their list). They are made
// directly, not through the registry, as the component makes its own classes in its own
// apartment. One place, so every maker agrees on how they are made. Called on the
// caller's apartment thread.
#pragma once

#include "TolvoEmailComponent.h"
#include "kit/com/com_ptr.h"

namespace tec::addressbook {

HRESULT make_emails(kit::com::ComPtr<IEmailsCollection>& out);
HRESULT make_countries(kit::com::ComPtr<ICountryCollection>& out);
HRESULT make_phone_numbers(kit::com::ComPtr<IPhoneNumberCollection>& out);
HRESULT make_phone_number(kit::com::ComPtr<IPhoneNumber>& out);
HRESULT make_contact(kit::com::ComPtr<IABContact>& out);
HRESULT make_contacts(kit::com::ComPtr<IABContactsCollection>& out);

}  // namespace tec::addressbook
