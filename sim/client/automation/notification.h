// The client's notification lines (lines without a request id) that the library acts on.
//
// Pure logic: no COM, no windows.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "sim/client/automation/client_records.h"
#include "sim/client/protocol/line.h"

namespace tolvo4com {

struct CallUpdate {       // "CALLDATA <id> <record>"
    long id = 0;
    CallData call;
};
struct MessageUpdate {    // "MESSAGEDATA <id> <record>"
    long id = 0;
    MessageData message;
};
struct VoicemailUpdate {  // "VOICEMAILDATA <id> <record>"
    long id = 0;
    VoicemailData voicemail;
};
struct UserChanged {      // "USER <handle> ..." in any form
    std::wstring handle;
};
struct UsersChanged {};   // "AUTH_CONTACTS_PROFILES ..." or "CURRENTUSERHANDLE <h>": any user may differ
struct OwnStatusChanged { // "USERSTATUS <kw>"
    int status = -1;      // TClientUserStatus
};
struct LanguageChanged {  // "UI_LANGUAGE <code>"
    std::wstring code;
};
struct LoggedOut {};      // "CONNSTATUS LOGGEDOUT"

using Notification = std::variant<CallUpdate, MessageUpdate, VoicemailUpdate, UserChanged, UsersChanged,
                                  OwnStatusChanged, LanguageChanged, LoggedOut>;

// Nothing for a line with an id, a line the library does not act on, and a malformed one.
std::optional<Notification> ParseNotification(const tolvo::SplitLine& line);

}  // namespace tolvo4com
