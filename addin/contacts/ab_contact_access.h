// Reading and writing the e-mail component's address-book contacts (IABContact, bound by
// slot) as the Outlook contacts code needs it: texts, the e-mail and country lists,
// appending only what a list lacks, and a contact as the cache file holds it. A failing
// call throws a shared::Fault with its HRESULT.
//
// Outlook's user-interface thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TolvoEmailComponent.h"
#include "addin/contacts/cache_format.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "shared/runtime/fault.h"

namespace addin::contacts {

using kit::com::ComPtr;

// A BSTR out-parameter read into a text: `get(&bstr)` must answer S_OK.
template <class Getter>
std::wstring read_text(Getter&& get, long line = __builtin_LINE()) {
    kit::com::Bstr value;
    HRESULT hr = get(value.put());
    if (FAILED(hr)) throw shared::Fault(hr, L"The address book refused the call", line);
    return value.str();
}
void checked(HRESULT hr, long line = __builtin_LINE());

std::wstring full_name_of(IABContact* contact);
std::wstring id_of(IABContact* contact);
std::wstring tolvo_name_of(IABContact* contact);
void put_text(IABContact* contact, HRESULT (STDMETHODCALLTYPE IABContact::*put)(BSTR), const std::wstring& value,
              long line = __builtin_LINE());

// The lists; none when the contact has no such list.
std::optional<std::vector<std::wstring>> emails_of(IABContact* contact);
std::optional<std::vector<std::wstring>> countries_of(IABContact* contact);
// Appends the entries the list does not hold yet (letter case ignored), in their order.
void add_missing_emails(IABContact* contact, const std::vector<std::wstring>& emails);
void add_missing_countries(IABContact* contact, const std::vector<std::wstring>& countries);

// The contact as a cache line holds it, and a new contact filled from one. The change
// stamp is written as the user's locale writes the day number and read back the same way.
CachedContact cached_of(IABContact* contact);
void fill_from_cached(IABContact* contact, const CachedContact& cached);
std::wstring date_text(DATE date);
DATE date_of_text(const std::wstring& text);

}  // namespace addin::contacts
