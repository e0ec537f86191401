// The contact cache file (modContactListCache's file procedures): the address book and the
// user's own addresses, one line a contact, written after a fill or refresh and read at the
// start of a fill, so that a start reads only the Outlook contacts changed since.
//
// Where: the user's application-data folder, "Tolvo\TOToolbar\", the session's profile name
// ("UNDEFINED" without one) and ".3.CCS.txt". Written as UTF-8, as its header says; a file
// that is not UTF-8 (one an earlier version wrote in the ANSI code page) is read as ANSI.
// A damaged contact line is skipped with a trace.
//
// Outlook's user-interface thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TolvoEmailComponent.h"
#include "kit/com/com_ptr.h"

namespace modContactListCache {

// The store IDs of the usable contact folders of the last fill (colCorrectStores); none
// before the first fill and after close-down.
std::optional<std::vector<std::wstring>>& correct_stores();

// The file's full path, creating its two folders; "" after an unexpected error.
std::wstring fncGetPath();
void subSaveCache();
// Adds the cached contacts of the usable stores to the address book and loads the own
// addresses.
void subLoadFromCache();
// One contact's line; "" for none or on an error.
std::wstring fncABContactToString(IABContact* contact);
// A new contact from one line; none when the line is damaged (traced).
kit::com::ComPtr<IABContact> fncStringToContact(const std::wstring& line);

}  // namespace modContactListCache
