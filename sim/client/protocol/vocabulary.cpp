/*
 * Maps protocol words to numbers through small constant tables that are searched from the top. The
 * number functions return a fallback for a word that is not listed, the yes-or-no functions ask
 * only whether a word is listed, and UserStatusWord searches its table by number instead. There is
 * no state beyond the constant tables, so calls do not depend on each other.
 */
#include "sim/client/protocol/vocabulary.h"


namespace tolvo {

namespace {

struct Numbered {
    const wchar_t* word;
    int number;
};

template <size_t N>
int NumberOf(const Numbered (&table)[N], std::wstring_view word, int otherwise) {
    // The whole word must match, including its case.
    for (const auto& row : table)
        if (word == row.word) return row.number;
    return otherwise;
}

template <size_t N>
bool Contains(const Numbered (&table)[N], std::wstring_view word) {
    // The fallback must be a number that no table holds. -1 would not do: UNKNOWN is listed with
    // -1 and would then count as missing.
    return NumberOf(table, word, -1000) != -1000;
}

// Only membership counts here, so the zeros are fillers; kCallEnds works the same way.
const Numbered kConnectionStatuses[] = {
    {L"ONLINE", 0}, {L"OFFLINE", 0}, {L"CONNECTING", 0}, {L"PAUSING", 0}, {L"LOGGEDOUT", 0},
};

// UNKNOWN and TOLVOOUT are listed with -1 so that IsUserStatus accepts them. The other numbers
// must stay unique, because UserStatusWord returns the first row that matches.
const Numbered kUserStatuses[] = {
    {L"UNKNOWN", -1}, {L"OFFLINE", 0}, {L"ONLINE", 1}, {L"AWAY", 2}, {L"NA", 3},
    {L"DND", 4}, {L"INVISIBLE", 5}, {L"TOLVOME", 7}, {L"TOLVOOUT", -1},
};

// Two words share 0 here, so a number does not lead back to one word. UNKNOWN is not listed and
// gets -1 from the fallback.
const Numbered kOnlineStatuses[] = {
    {L"OFFLINE", 0}, {L"INVISIBLE", 0}, {L"ONLINE", 1}, {L"AWAY", 2}, {L"NA", 3},
    {L"DND", 4}, {L"TOLVOOUT", 5}, {L"TOLVOME", 6},
};

// The numbers are not contiguous: 11 is followed by 14.
const Numbered kCallStatuses[] = {
    {L"UNPLACED", 0}, {L"ROUTING", 1}, {L"EARLYMEDIA", 2}, {L"FAILED", 3}, {L"RINGING", 4},
    {L"INPROGRESS", 5}, {L"ONHOLD", 6}, {L"FINISHED", 7}, {L"MISSED", 8}, {L"REFUSED", 9},
    {L"BUSY", 10}, {L"CANCELLED", 11}, {L"VM_BUFFERING_GREETING", 14},
    {L"VM_PLAYING_GREETING", 15}, {L"VM_RECORDING", 16}, {L"VM_UPLOADING", 17},
    {L"VM_SENT", 18}, {L"VM_CANCELLED", 19}, {L"VM_FAILED", 20}, {L"TRANSFERRING", 21},
    {L"TRANSFERRED", 22}, {L"WAITING_REDIAL_COMMAND", 23}, {L"REDIAL_PENDING", 24},
};

// A new call status that ends a call has to be added here as well as to kCallStatuses; nothing
// links the two tables.
const Numbered kCallEnds[] = {
    {L"FINISHED", 0}, {L"MISSED", 0}, {L"REFUSED", 0}, {L"CANCELLED", 0}, {L"FAILED", 0},
    {L"BUSY", 0}, {L"VM_SENT", 0}, {L"VM_CANCELLED", 0}, {L"VM_FAILED", 0},
};

const Numbered kMessageStatuses[] = {
    {L"SENDING", 1}, {L"RECEIVED", 2}, {L"SENT", 3}, {L"READ", 4},
};

const Numbered kVoicemailStatuses[] = {
    {L"BUFFERING", 1}, {L"PLAYED", 2}, {L"PLAYING", 3}, {L"PLAYING_GREETING", 4},
    {L"PLAYBACK_STOPPED", 5}, {L"BLANK", 6}, {L"RECORDING", 7}, {L"RECORDING_GREETING", 8},
    {L"UPLOADING", 9}, {L"UPLOADED", 10}, {L"RECORDING_CANCELLED", 11}, {L"FAILED", 12},
};

}  // namespace

bool IsConnectionStatus(std::wstring_view word) { return Contains(kConnectionStatuses, word); }

bool IsUserStatus(std::wstring_view word) { return Contains(kUserStatuses, word); }

int UserStatusNumber(std::wstring_view word) { return NumberOf(kUserStatuses, word, -1); }

std::optional<std::wstring> UserStatusWord(int number) {
    // Without this check -1 would find the UNKNOWN row and return its word.
    if (number < 0) return std::nullopt;
    for (const auto& row : kUserStatuses)
        if (row.number == number) return std::wstring(row.word);
    return std::nullopt;
}

int OnlineStatusNumber(std::wstring_view word) { return NumberOf(kOnlineStatuses, word, -1); }

bool IsCallStatus(std::wstring_view word) { return Contains(kCallStatuses, word); }

int CallStatusNumber(std::wstring_view word) { return NumberOf(kCallStatuses, word, -1); }

bool IsCallEnd(std::wstring_view word) { return Contains(kCallEnds, word); }

// The table starts at 1, which leaves 0 free to mean an unlisted word.
int MessageStatusNumber(std::wstring_view word) { return NumberOf(kMessageStatuses, word, 0); }

int VoicemailStatusNumber(std::wstring_view word) { return NumberOf(kVoicemailStatuses, word, 0); }

bool IsVoicemailPlaying(std::wstring_view word) {
    // Buffering (1) counts as playing, as do 3 and 4. An unlisted word becomes 0 and so gives
    // false.
    const int n = VoicemailStatusNumber(word);
    return n == 1 || n == 3 || n == 4;
}

}  // namespace tolvo
