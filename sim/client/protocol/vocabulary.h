// The words of the client protocol that carry a state, and the numbers the automation
// library reports for them.
//
// Pure logic: no COM, no windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvo {

// Attach status codes (lParam of the attach message).
enum AttachStatus : unsigned {
    kAttachSuccess = 0,
    kAttachPendingAuthorization = 1,
    kAttachRefused = 2,
    kAttachNotAvailable = 3,
    kAttachAvailable = 0x8001,
};

// "ONLINE", "OFFLINE", "CONNECTING", "PAUSING", "LOGGEDOUT".
bool IsConnectionStatus(std::wstring_view word);

// The user status values: "UNKNOWN", "OFFLINE", "ONLINE", "AWAY", "NA", "DND", "TOLVOOUT",
// "TOLVOME", "INVISIBLE".
bool IsUserStatus(std::wstring_view word);
// The library's own-status number: UNKNOWN -1, OFFLINE 0, ONLINE 1, AWAY 2, NA 3, DND 4,
// INVISIBLE 5, TOLVOME 7; TOLVOOUT and other words -1 (6, logged out, has no word).
int UserStatusNumber(std::wstring_view word);
// The word for a library own-status number 0-5 or 7; nothing for 6 and others.
std::optional<std::wstring> UserStatusWord(int number);

// A contact's online status as the library reports it: OFFLINE and INVISIBLE 0, ONLINE 1,
// AWAY 2, NA 3, DND 4, TOLVOOUT 5, TOLVOME 6; other words -1.
int OnlineStatusNumber(std::wstring_view word);

// The call status values and their numbers (UNPLACED 0 ... CANCELLED 11, VM_* 14-20,
// TRANSFERRING 21 ... REDIAL_PENDING 24; -1 for other words).
bool IsCallStatus(std::wstring_view word);
int CallStatusNumber(std::wstring_view word);
// FINISHED, MISSED, REFUSED, CANCELLED, FAILED, BUSY, VM_SENT, VM_CANCELLED, VM_FAILED.
bool IsCallEnd(std::wstring_view word);

// Chat message statuses: SENDING 1, RECEIVED 2, SENT 3, READ 4; others 0.
int MessageStatusNumber(std::wstring_view word);

// Voicemail statuses 1-12: BUFFERING, PLAYED, PLAYING, PLAYING_GREETING, PLAYBACK_STOPPED,
// BLANK, RECORDING, RECORDING_GREETING, UPLOADING, UPLOADED, RECORDING_CANCELLED, FAILED;
// others 0.
int VoicemailStatusNumber(std::wstring_view word);
bool IsVoicemailPlaying(std::wstring_view word);  // 1, 3, 4

}  // namespace tolvo
