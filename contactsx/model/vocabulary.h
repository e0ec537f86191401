// The words of the client's window-message protocol: command verbs and objects,
// notification heads, property names and values. Every comparison with them is exact and
// case-sensitive.
//
// Pure constants: no COM, no windows.
#pragma once

#include <string>

namespace TCX::Words {

// Command verbs and objects.
inline const std::wstring GET = L"GET";
inline const std::wstring SET = L"SET";
inline const std::wstring OPEN = L"OPEN";
inline const std::wstring CHAT = L"CHAT";
inline const std::wstring CREATE = L"CREATE";
inline const std::wstring CALL = L"CALL";
inline const std::wstring CHATMESSAGE = L"CHATMESSAGE";
inline const std::wstring PING = L"PING";
inline const std::wstring TOLVOVERSION = L"TOLVOVERSION";
inline const std::wstring UI_LANGUAGE = L"UI_LANGUAGE";
inline const std::wstring CONNSTATUS = L"CONNSTATUS";
inline const std::wstring CURRENTUSERHANDLE = L"CURRENTUSERHANDLE";
inline const std::wstring USERSTATUS = L"USERSTATUS";
inline const std::wstring AUTH_CONTACTS_PROFILES = L"AUTH_CONTACTS_PROFILES";
inline const std::wstring PROFILE = L"PROFILE";
inline const std::wstring PSTN_BALANCE = L"PSTN_BALANCE";
inline const std::wstring PSTN_BALANCE_CURRENCY = L"PSTN_BALANCE_CURRENCY";
inline const std::wstring ADDAFRIEND = L"ADDAFRIEND";
inline const std::wstring SEARCH = L"SEARCH";
inline const std::wstring OPTIONS = L"OPTIONS";
inline const std::wstring USERINFO = L"USERINFO";
inline const std::wstring FILETRANSFER = L"FILETRANSFER";
inline const std::wstring WINDOWSTATE = L"WINDOWSTATE";
inline const std::wstring NORMAL = L"NORMAL";
inline const std::wstring STATUS = L"STATUS";

// Notification heads besides those above.
inline const std::wstring USER = L"USER";
inline const std::wstring PONG = L"PONG";

// User properties.
inline const std::wstring HANDLE = L"HANDLE";
inline const std::wstring FULLNAME = L"FULLNAME";
inline const std::wstring DISPLAYNAME = L"DISPLAYNAME";
inline const std::wstring PHONE_HOME = L"PHONE_HOME";
inline const std::wstring PHONE_OFFICE = L"PHONE_OFFICE";
inline const std::wstring PHONE_MOBILE = L"PHONE_MOBILE";
inline const std::wstring ONLINESTATUS = L"ONLINESTATUS";
inline const std::wstring CAN_LEAVE_VM = L"CAN_LEAVE_VM";
inline const std::wstring BUDDYSTATUS = L"BUDDYSTATUS";
inline const std::wstring ISBLOCKED = L"ISBLOCKED";
inline const std::wstring IS_CF_ACTIVE = L"IS_CF_ACTIVE";
inline const std::wstring ISAUTHORIZED = L"ISAUTHORIZED";
inline const std::wstring COUNTRY = L"COUNTRY";
inline const std::wstring CITY = L"CITY";
// Chats.
inline const std::wstring NAME = L"NAME";
// Custom menu items.
inline const std::wstring ID = L"ID";
inline const std::wstring CAPTION = L"CAPTION";
inline const std::wstring ICON = L"ICON";
inline const std::wstring ENABLE_MULTIPLE_CONTACTS = L"ENABLE_MULTIPLE_CONTACTS";

// Connection status values.
inline const std::wstring ONLINE = L"ONLINE";
inline const std::wstring OFFLINE = L"OFFLINE";
inline const std::wstring CONNECTING = L"CONNECTING";
inline const std::wstring PAUSING = L"PAUSING";
inline const std::wstring LOGGEDOUT = L"LOGGEDOUT";

// User status values besides ONLINE and OFFLINE.
inline const std::wstring UNKNOWN = L"UNKNOWN";
inline const std::wstring AWAY = L"AWAY";
inline const std::wstring NA = L"NA";
inline const std::wstring DND = L"DND";
inline const std::wstring TOLVOOUT = L"TOLVOOUT";
inline const std::wstring TOLVOME = L"TOLVOME";
inline const std::wstring INVISIBLE = L"INVISIBLE";

// Call status values the controls act on themselves (the full table maps them all).
inline const std::wstring ROUTING = L"ROUTING";
inline const std::wstring RINGING = L"RINGING";
inline const std::wstring INPROGRESS = L"INPROGRESS";
inline const std::wstring FINISHED = L"FINISHED";
inline const std::wstring MISSED = L"MISSED";
inline const std::wstring REFUSED = L"REFUSED";
inline const std::wstring CANCELLED = L"CANCELLED";

// Other values.
inline const std::wstring TRUE_WORD = L"TRUE";
inline const std::wstring FALSE_WORD = L"FALSE";

// Command ids.
inline const std::wstring LOADING = L"#LOADING";

// Pseudo-fields of display templates.
inline const std::wstring USERNAME_FIELD = L"$USERNAME";
inline const std::wstring STATUS_FIELD = L"$STATUS";

// Client URI parts.
inline const std::wstring URI_SCHEME = L"TOLVO";
inline const std::wstring URI_CALL = L"CALL";
inline const std::wstring URI_VOICEMAIL = L"VOICEMAIL";
inline const std::wstring URI_SMS = L"sms";

// The prefix of handles that hosts hand to the list control.
inline const std::wstring HANDLE_PREFIX = L"tolvo:";

// Separator of handle lists in commands.
inline const std::wstring HANDLE_LIST_SEPARATOR = L", ";

}  // namespace TCX::Words
