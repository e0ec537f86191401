// Contacts from the client's users: filling a contact from a user object or from a handle,
// copying a user's phone numbers, and the searches of the client's directory by a
// contact's e-mail addresses (as text commands whose replies come later, or at once
// through the client library).
//
// Run on the thread of the objects given (the friends worker calls the fill operations on
// its own thread with marshalled interfaces). Errors of the client library end the call
// that met them and are written to the component's log where the call is a command.
#pragma once

#include "Tolvo4COM.h"
#include "TolvoEmailComponent.h"
#include "kit/com/com_ptr.h"

namespace tec::addressbook {

// Captions of the numbers taken from a user.
inline constexpr wchar_t kHomeCaption[] = L"Home";
inline constexpr wchar_t kMobileCaption[] = L"Mobile";
inline constexpr wchar_t kBusinessCaption[] = L"Business";

// One number made by the contact (CreatePhoneNumber) and appended to the list, uncleaned.
HRESULT add_phone_number(IABContact* contact, IPhoneNumberCollection* list, BSTR number, BSTR display, BSTR name,
                         VARIANT_BOOL mobile);
// The same into the contact's own PhoneNumbers.
HRESULT add_phone_number(IABContact* contact, BSTR number, BSTR display, BSTR name, VARIANT_BOOL mobile);

// The user's home, mobile and office numbers that are not empty, in that order.
HRESULT ContactPhonesFromUser(ITolvoUser* user, IABContact* contact, IPhoneNumberCollection* list);
HRESULT ContactPhonesFromUser(ITolvoUser* user, IABContact* contact);
// The numbers of the user with that handle, into the contact's own PhoneNumbers.
HRESULT contact_phones_of_handle(BSTR handle, ITolvo* client, IABContact* contact);

// Tolvo name (unless the user is a phone number), full name, numbers, country, birthday,
// sex, homepage and city of a client user. The ID is not set.
HRESULT FillContactFromUser(ITolvoUser* user, IABContact* contact);
// The same from a handle, through the client's facts about a user by handle.
HRESULT FillContactFromHandle(ITolvo* client, BSTR handle, IABContact* contact);

// Asks the client, one command per e-mail address, which users have it; the replies find
// the contact again by its internalID (given one when it has none).
HRESULT SearchDirectoryByEmail(ITEC* tec, IABContact* contact);
// The directory search for every contact of the collection without a Tolvo name.
HRESULT match_all_by_directory(IDispatch* tec_holder, IABContactsCollection* contacts);

// The client application object of the main object: ITEC::Tolvo asked for ITolvo.
// `none` is the answer when the main object has no client object, `not_client` when it
// does not answer ITolvo.
HRESULT client_of(ITEC* tec, kit::com::ComPtr<ITolvo>& out, HRESULT none, HRESULT not_client);

// Writes one line to the component's log.
void log_line(const wchar_t* text);

}  // namespace tec::addressbook
