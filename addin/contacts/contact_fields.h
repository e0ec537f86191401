// The rules of an Outlook contact as an address-book contact, in plain C++: its ID (entry
// ID and store ID joined by "|"), where its client name lives in Outlook, which e-mail
// addresses are taken, the phone fields each reading path offers (with their captions'
// language keys and mobile flags), list entries appended only when missing, and the
// change stamp compared to the second.
//
// Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace addin::contacts {

// "EntryID|StoreID".
std::wstring contact_id(std::wstring_view entry_id, std::wstring_view store_id);
// The two parts of an ID; none unless splitting at "|" gives exactly two parts.
std::optional<std::pair<std::wstring, std::wstring>> split_contact_id(std::wstring_view id);
// The text after the first "|", the whole ID without one.
std::wstring store_part_of_id(std::wstring_view id);

// The client name is kept in one Outlook field for the whole suite, the radio telephone
// number, without "tolvo:". Contacts written by older versions may hold it in the
// instant-messaging address instead, which is read when the radio field is empty.
inline constexpr wchar_t kClientNameField[] = L"RadioTelephoneNumber";
inline constexpr wchar_t kOldClientNameField[] = L"IMAddress";
// The handle an Outlook contact stores (radio field, else the old field), without any
// "tolvo:" (exact case) a user or an older version wrote into it; empty when neither holds one.
std::wstring stored_client_handle(std::wstring_view radio_field, std::wstring_view old_field);
// The address-book form of a stored handle: "tolvo:" and the handle; empty stays empty.
std::wstring client_name_of_handle(std::wstring_view handle);
// The text written back into Outlook: the client name with every "tolvo:" removed.
std::wstring handle_of_client_name(std::wstring_view client_name);

// Leading and trailing blanks removed (VB's Trim: spaces only).
std::wstring trimmed(std::wstring_view text);
// A phone number shorter than this after trimming is not offered to the engine.
inline constexpr size_t kShortestNumber = 5;

// An address of a contact's three e-mail fields that Outlook's item reader takes: not
// empty, of type exactly "EX" or "SMTP".
bool outlook_email_taken(std::wstring_view address, std::wstring_view type);
// The same for the library's contact reader: type exactly "SMTP" and an "@" in it.
bool library_email_taken(std::wstring_view address, std::wstring_view type);

// Case-insensitive equality, as the keyed lists compare.
bool same_text_no_case(std::wstring_view a, std::wstring_view b);
// The entries of `wanted` not already in `present` (nor earlier in `wanted`), compared
// without regard to letter case, in their order: what converting a contact again appends.
std::vector<std::wstring> missing_entries(const std::vector<std::wstring>& present,
                                          const std::vector<std::wstring>& wanted);

// One phone field as a reading path offers it: the Outlook member, the caption's language
// key, whether " II" follows the caption, and the mobile flag. The fax flag is always off.
struct PhoneField {
    const wchar_t* member;
    const wchar_t* caption_key;
    bool second;
    bool mobile;
};
// The ten fields of an Outlook contact item, in the order they are offered.
const std::vector<PhoneField>& outlook_item_phone_fields();
// The nine fields of the library's contact item.
const std::vector<PhoneField>& library_item_phone_fields();
// The eleven fields a folder watcher rebuilds a changed contact from.
const std::vector<PhoneField>& watcher_phone_fields();

// The country fields, in the order each path appends them.
const std::vector<const wchar_t*>& outlook_item_country_fields();   // business, home, mailing, other
const std::vector<const wchar_t*>& library_item_country_fields();   // business, home, other
const std::vector<const wchar_t*>& watcher_country_fields();        // mailing, business, home, other

// The whole second an OLE date falls in (rounded to the millisecond first, so a stamp
// stored as 10:00:01 does not read as 10:00:00.999).
long long stamp_second(double ole_date);
// Two change stamps that fall in the same second count as the same change.
bool same_change_stamp(double a, double b);

}  // namespace addin::contacts
