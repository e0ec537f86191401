// The converter's English texts for online statuses and relationship codes.
//
// Pure logic: no COM, no windows.
#pragma once

#include <string>

namespace tolvo4com {

// 0 "Offline" ... 6 "TolvoMe"; "Unknown" for other values.
std::wstring OnlineStatusText(long status);
// 0 "Not a contact", 1 "Known user", 2 "Contact requested", 3 "Friend"; "Unknown" otherwise.
std::wstring RelationshipText(long relationship);

}  // namespace tolvo4com
