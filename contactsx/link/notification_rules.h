// What the session makes of the client's notifications: the contact list, the USER rules,
// the CALL, CHAT and PROFILE shapes.
//
// Pure logic: no COM, no windows.
#pragma once

#include <string>
#include <vector>

#include "contactsx/model/model_objects.h"

namespace TCX {

// One item of AUTH_CONTACTS_PROFILES, fields split at ";": HANDLE, FULLNAME, PHONE_HOME,
// PHONE_OFFICE, PHONE_MOBILE, ONLINESTATUS, DISPLAYNAME, CAN_LEAVE_VM (fields beyond the
// eighth ignored, missing ones not set); then ISBLOCKED "FALSE", BUDDYSTATUS "3",
// IS_CF_ACTIVE "FALSE".
Obj::UserRef ParseProfileItem(const std::wstring& item);

// The whole rest, items split at ",", in order. An empty rest is no contacts.
std::vector<Obj::UserRef> ParseProfileList(const std::wstring& rest);

// What a USER notification's words mean for the host.
struct UserNotification {
    enum Kind { Ignored, Property, Changed } kind = Ignored;
    std::wstring handle, property, value;  // for Property
};
UserNotification ClassifyUserNotification(const std::vector<std::wstring>& words);

}  // namespace TCX
