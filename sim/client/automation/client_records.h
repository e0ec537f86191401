// What the client's record lines say about users, calls, messages, chats and voicemails,
// as the numbers and texts the library's objects hand out.
//
// Pure logic: no COM, no windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/client/protocol/record.h"

namespace tolvo4com {

struct UserData {
    std::wstring full_name;
    std::wstring display_name;
    double birthday = 0;   // OLE date; 0 when unknown
    int sex = 2;           // 0 male, 1 female, 2 unknown
    std::wstring country;
    std::wstring city;
    std::wstring homepage;
    std::wstring home_phone;
    std::wstring office_phone;
    std::wstring mobile_phone;
    int online_status = -1;  // TClientOnlineStatus
    int relationship = -1;   // TClientRelationship
    bool blocked = false;
    bool call_forward_active = false;
    bool can_leave_voicemail = false;
    bool is_phone_number = false;
};

struct CallData {
    int status = -1;  // TClientCallStatus
    int type = -1;    // TClientCallType
    std::wstring partner_handle;
    std::wstring partner_display_name;
};

struct MessageData {
    int status = 0;  // TClientMessageStatus
    std::wstring from;
    std::wstring body;
    std::wstring chat;
};

struct VoicemailData {
    int status = 0;  // TClientVoicemailStatus
    std::wstring partner_handle;
    std::wstring partner_display_name;
};

struct ChatData {
    std::wstring topic;
    std::vector<std::wstring> members;
};

UserData ToUserData(const tolvo::Record& record);
CallData ToCallData(const tolvo::Record& record);
MessageData ToMessageData(const tolvo::Record& record);
VoicemailData ToVoicemailData(const tolvo::Record& record);
ChatData ToChatData(const tolvo::Record& record);

// "<key> <record>": the first word and the record behind it ("USERDATA alice K=v ..." has
// the rest "alice K=v ..."); nothing when the key is empty or the record does not parse.
struct KeyedRecord {
    std::wstring key;
    tolvo::Record record;
};
std::optional<KeyedRecord> ParseKeyedRecord(std::wstring_view rest);

// A decimal object id of the client (1 to 2^31-1); nothing otherwise.
std::optional<long> ParseObjectId(std::wstring_view text);
// "<id>,<id>..." (ACTIVECALLS, VOICEMAILS); an empty text is no ids; nothing when one is bad.
std::optional<std::vector<long>> ParseObjectIds(std::wstring_view text);
// The message id of "<msgid> CHAT <chat>" (the reply to MESSAGE and CHATMESSAGE).
std::optional<long> ParsePostedMessageId(std::wstring_view rest);
// The chat name of "<chat> NAME <value>" or "<chat> STATUS <value>" (the reply to CHAT CREATE).
std::optional<std::wstring> ParseCreatedChatName(std::wstring_view rest);
// A signed decimal number of the whole text (STATUSVALUE).
std::optional<long> ParseNumber(std::wstring_view text);

// The OLE date (days since 30 December 1899) of "YYYYMMDD"; nothing for an empty, malformed
// or impossible date.
std::optional<double> OleDateFromYyyymmdd(std::wstring_view text);

}  // namespace tolvo4com
