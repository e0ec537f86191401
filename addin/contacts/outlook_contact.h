// modTolvoCommands: an Outlook contact item as an address-book contact of the e-mail
// component, one phone number checked and cleaned through the phone-number engine, the
// contact of an e-mail address and a display name, the client name found in the client's
// directory, and the Outlook contact of an address-book contact.
//
// Outlook items are called late-bound, by name; the address book by slot.
//
// Outlook's user-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "TolvoEmailComponent.h"
#include "addin/contacts/contact_fields.h"
#include "kit/com/com_ptr.h"
#include "shared/runtime/late_object.h"

namespace modTolvoCommands {

using kit::com::ComPtr;
using shared::LateObject;

// The address-book contact of an Outlook contact item: the cached one of the same ID,
// updated, else a new one (not added to the address book); none without an item or after
// an error. Converting a cached contact again appends only the countries and e-mail
// addresses it lacks.
ComPtr<IABContact> fncOutlookContactToTECContact(const LateObject& item);
// Adds at most one phone number to the contact: the trimmed text (written back to the
// caller's variable), with the caption and flags, when the engine recognises a number to
// call in it for one of the contact's countries or the fallback country.
// The caption of a phone field: its language key's text, " II" after it for the second
// business and home numbers.
std::wstring fncPhoneCaption(const addin::contacts::PhoneField& field);
void subCheckPhoneNumber(IABContact* contact, std::wstring& number, const std::wstring& caption, bool mobile,
                         bool fax);
// The contact of an e-mail address and a display name, found (by address, then by a
// name that is not empty) or made; none for an empty address.
ComPtr<IABContact> fncGetABContact(const std::wstring& email, const std::wstring& name);
// Fills a missing client name from the client's directory and writes it into Outlook.
void subSearchTolvoName(IABContact* contact);
// The Outlook contact item of an address-book contact, by the two parts of its ID.
LateObject fncGetOutlookContact(IABContact* contact);

}  // namespace modTolvoCommands

namespace modRedemption {

// The e-mail addresses of an Outlook contact item read through the library: the first,
// second and third address of type "EX" or "SMTP", each once (letter case ignored).
std::vector<std::wstring> fncGetContactEmails(const shared::LateObject& item);

}  // namespace modRedemption
