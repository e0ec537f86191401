// Status tables of the model: a user's display state and the numbers, keywords and icons
// derived from it, and the call status numbers.
//
// Pure logic: no COM, no windows.
#pragma once

#include <string>

#include "contactsx/model/model_objects.h"

namespace TCX {

// Values of the type library's TUserOnlineStatus.
enum TUserOnlineStatus : int {
    uonlstUnknown = -1,
    uonlstOffline = 0,
    uonlstOnline = 1,
    uonlstAway = 2,
    uonlstNotAvailable = 3,
    uonlstDoNotDisturb = 4,
    uonlstTolvoOut = 5,
    uonlstTolvoMe = 6,
    uonlstInvisible = 7,
};

// Values of the type library's TCallStatus.
enum TCallStatus : int {
    clsUnknown = -1,
    clsUnplaced = 0,
    clsRouting = 1,
    clsEarlyMedia = 2,
    clsFailed = 3,
    clsRinging = 4,
    clsInProgress = 5,
    clsOnHold = 6,
    clsFinished = 7,
    clsMissed = 8,
    clsRefused = 9,
    clsBusy = 10,
    clsCancelled = 11,
    clsLocalHold = 12,
    clsRemoteHold = 13,
    clsVoicemailBufferingGreeting = 14,
    clsVoicemailPlayingGreeting = 15,
    clsVoicemailRecording = 16,
    clsVoicemailUploading = 17,
    clsVoicemailSent = 18,
    clsVoicemailCancelled = 19,
    clsVoicemailFailed = 20,
    clsTransferring = 21,
    clsTransferred = 22,
    clsWaitingRedialCommand = 23,
    clsRedialPending = 24,
};

// 1 no handle, 2 blocked, 3 not a confirmed contact, 5..10 ONLINE, AWAY, NA, DND, TOLVOOUT,
// TOLVOME, 11 offline with call forwarding, 4 offline.
int DisplayState(const Obj::CUser& user);
// The same numbers for a bare status value, and 12 for INVISIBLE; 0 for anything else.
int UserStatusFromKeyword(const std::wstring& status);
TUserOnlineStatus OnlineStatusFromDisplayState(int state);
// The status value sent with SET USERSTATUS.
const std::wstring& UserStatusKeyword(int status);
// The icon resource shown for a user in that display state.
int StatusIconId(int state);
TCallStatus CallStatusFromKeyword(const std::wstring& status);

// The properties the display state is computed from.
bool IsStatusProperty(const std::wstring& name);

}  // namespace TCX
