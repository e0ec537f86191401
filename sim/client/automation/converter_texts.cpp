/*
 * Maps status and relationship numbers to fixed English texts by using them as table indexes.
 */
#include "sim/client/automation/converter_texts.h"

namespace tolvo4com {

std::wstring OnlineStatusText(long status) {
    static const wchar_t* const kTexts[] = {L"Offline",        L"Online",   L"Away",   L"Not Available",
                                            L"Do Not Disturb", L"TolvoOut", L"TolvoMe"};
    // The bounds must match the table's seven entries; -1, the default for an unknown status, ends
    // here.
    if (status < 0 || status > 6) return L"Unknown";
    return kTexts[status];
}

std::wstring RelationshipText(long relationship) {
    static const wchar_t* const kTexts[] = {L"Not a contact", L"Known user", L"Contact requested", L"Friend"};
    // Guards the four-entry table, so 3 gives "Friend" and 4 gives "Unknown".
    if (relationship < 0 || relationship > 3) return L"Unknown";
    return kTexts[relationship];
}

}  // namespace tolvo4com
