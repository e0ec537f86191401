// The link's states as a control reports them (the type library's enumerations), and the
// numbers the session derives from the client's words.
//
// Pure logic: no COM, no windows.
#pragma once

#include <string>

namespace TCX {

enum TApiAttachmentStatus : int {
    apiAttachUnknown = -1,
    apiAttachSuccess = 0,
    apiAttachPendingAuthorization = 1,
    apiAttachRefused = 2,
    apiAttachNotAvailable = 3,
    apiAttachAvailable = 4,
};

enum TAppOnlineStatus : int {
    aonlstUnknown = 0,
    aonlstOffline = 1,
    aonlstConnecting = 2,
    aonlstOnline = 3,
    aonlstPausing = 4,
    aonlstShutDown = 5,
};

enum TAppConnectionStatus : int {
    appConnectUnknown = 0,
    appConnectEstablished = 1,
    appConnectBroken = 2,
};

// 0..3 as they are, 0x8001 apiAttachAvailable, anything else apiAttachUnknown.
TApiAttachmentStatus ApiAttachmentFromCode(int code);

// ONLINE, OFFLINE, CONNECTING, PAUSING; anything else aonlstUnknown (LOGGEDOUT is not a
// status but the end of the link; the session handles it before asking).
TAppOnlineStatus AppOnlineStatusFromWord(const std::wstring& word);

// Four parts split at ".", each read as a signed decimal from its leading characters (0
// when it does not start with a number), and at least 4.1.
bool IsSupportedClientVersion(const std::wstring& version);

}  // namespace TCX
