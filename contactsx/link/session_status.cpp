/*
 * Translates the client's attach codes, status words and version text into the values a control
 * reports or the session tests. Codes and words that match no case become the unknown value, and
 * words are compared with their case.
 */
#include "contactsx/link/session_status.h"

#include <cwchar>

#include "contactsx/link/line_grammar.h"
#include "contactsx/model/vocabulary.h"

namespace TCX {

TApiAttachmentStatus ApiAttachmentFromCode(int code) {
    switch (code) {
    case 0: return apiAttachSuccess;
    case 1: return apiAttachPendingAuthorization;
    case 2: return apiAttachRefused;
    case 3: return apiAttachNotAvailable;
    case 0x8001: return apiAttachAvailable;
    default: return apiAttachUnknown;
    }
}

TAppOnlineStatus AppOnlineStatusFromWord(const std::wstring& word) {
    if (word == Words::ONLINE) return aonlstOnline;
    if (word == Words::OFFLINE) return aonlstOffline;
    if (word == Words::CONNECTING) return aonlstConnecting;
    if (word == Words::PAUSING) return aonlstPausing;
    return aonlstUnknown;
}

namespace {

// The leading signed decimal number of the text, 0 when there is none; saturates instead
// of overflowing.
long LeadingNumber(const std::wstring& text) {
    size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) negative = text[at++] == L'-';
    long value = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
        // Once the value reaches 100000000 further digits are read but not added, so it stays
        // below 1000000000 and fits a 32-bit long.
        if (value < 100000000) value = value * 10 + (text[at] - L'0');
    }
    return negative ? -value : value;
}

}  // namespace

bool IsSupportedClientVersion(const std::wstring& version) {
    const auto parts = SplitAt(version, L'.');
    if (parts.size() != 4) return false;
    const long major = LeadingNumber(parts[0]);
    const long minor = LeadingNumber(parts[1]);
    return major > 4 || (major == 4 && minor >= 1);
}

}  // namespace TCX
