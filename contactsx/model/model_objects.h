// The contacts control's model: what the client reports about the user's contacts, calls,
// chats, own account and custom menu entries, as counted property bags keyed by the
// client's own property names.
//
// Pure logic: no COM, no windows. Threads: the host's user-interface thread only.
#pragma once

#include "contactsx/model/property_bag.h"
#include "contactsx/model/ref_counted.h"

namespace TCX::Obj {

// "HANDLE", names, phones, "ONLINESTATUS", "BUDDYSTATUS", "ISBLOCKED", "IS_CF_ACTIVE",
// "CAN_LEAVE_VM", "COUNTRY", "CITY".
class CUser : public CRefCounted, public CData {};

// "HANDLE" is the call id, "STATUS" the call status value.
class CCall : public CRefCounted, public CData {
public:
    // True when the latest CALL notification created the call, false once a later one
    // updated it.
    bool placed = false;
};

// "HANDLE" is the chat name; "NAME", "STATUS" and whatever the client reports.
class CChat : public CRefCounted, public CData {};

// "PSTN_BALANCE", "PSTN_BALANCE_CURRENCY".
class CProfile : public CRefCounted, public CData {};

// "ID", "CAPTION", "ICON", "ENABLE_MULTIPLE_CONTACTS"; the flags belong to the list control.
class CCustomMenuItem : public CRefCounted, public CData {
public:
    bool allowed_for_phone_contacts = false;
    bool allowed_for_unauthorized_contacts = false;
    bool allowed_for_offline_contacts = false;
};

using UserRef = TRef<CUser>;
using CallRef = TRef<CCall>;
using ChatRef = TRef<CChat>;
using ProfileRef = TRef<CProfile>;
using CustomMenuItemRef = TRef<CCustomMenuItem>;

}  // namespace TCX::Obj
