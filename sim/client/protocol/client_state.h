// The state of the simulated client: its account, its users (friends and directory users)
// with their properties, and the calls, chats, messages and voicemails going on.
//
// Pure logic: no COM, no windows.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvo {

// What the client answers a peer's discover message with.
enum class AttachPolicy { Attach, Pending, Refuse, NotAvailable, Silent };
std::optional<AttachPolicy> ParseAttachPolicy(std::wstring_view word);  // ATTACH, PENDING, ...
// A delay in milliseconds: decimal digits, at most 600000.
std::optional<unsigned> ParseDelay(std::wstring_view text);

// The kinds of value a user property takes.
enum class FieldKind {
    ListText,      // any text without ",", ";" or control characters (goes into contact lists)
    Text,          // any text without control characters
    Bool,          // TRUE or FALSE
    BuddyStatus,   // 0 to 3
    OnlineStatus,  // a user status value
    Birthday,      // YYYYMMDD or empty
    Sex,           // MALE, FEMALE or UNKNOWN
    Emails,        // addresses joined by ",", each without blanks
};

struct UserField {
    const wchar_t* key;            // as in USERDATA records; the fixture key is its lower case
    FieldKind kind;
    bool in_contact_list;          // one of the AUTH_CONTACTS_PROFILES fields
    bool applied_by_user_line;     // the controls apply "USER <h> <key> <value>" for it
};

// Every settable property, in the order of USERDATA records.
const std::vector<UserField>& UserFields();
const UserField* FindUserField(std::wstring_view key);
bool IsValidFieldValue(FieldKind kind, std::wstring_view value);

// A handle: 1 to 64 letters, digits, "_", ".", "-", or "+" followed by digits.
bool IsValidHandle(std::wstring_view handle);
bool IsPhoneNumber(std::wstring_view handle);  // "+" followed by at least one digit

struct User {
    std::wstring handle;
    bool is_friend = false;
    std::map<std::wstring, std::wstring, std::less<>> fields;  // every key of UserFields()

    const std::wstring& Get(std::wstring_view key) const;
};

// A user with every field at its default: friends are authorised buddies (3) and offline,
// directory users buddies 1, unknown handles 0 with an unknown online status.
enum class UserOrigin { Friend, Directory, Unknown };
User MakeUser(std::wstring handle, UserOrigin origin);

struct Call {
    unsigned id = 0;
    std::wstring partner;
    std::wstring partner_display_name;
    int type = 0;  // 0 incoming PSTN, 1 outgoing PSTN, 2 incoming, 3 outgoing
    std::wstring status;
};

struct Chat {
    std::wstring name;
    std::vector<std::wstring> members;  // without the current user
    std::wstring topic;
};

struct Message {
    unsigned id = 0;
    std::wstring chat;
    std::wstring from;
    std::wstring body;
    std::wstring status;
};

struct Voicemail {
    unsigned id = 0;
    std::wstring partner;
    std::wstring partner_display_name;
    std::wstring status;
};

struct ClientState {
    std::wstring version = L"5.1.0.100";  // the TOLVOVERSION text
    std::wstring language = L"en";
    std::wstring connection = L"ONLINE";
    std::wstring user = L"tolvo.user";
    std::wstring full_name;
    std::wstring user_status = L"ONLINE";
    std::wstring balance = L"0.00";
    std::wstring currency = L"EUR";
    std::wstring invitation_path = L"5.1.0.100";
    long status_value = 0;
    AttachPolicy attach = AttachPolicy::Attach;
    unsigned attach_delay_ms = 0;  // how long an answer to a discover waits
    bool sync_replies = false;     // replies sent from inside the peer's SendMessage
    std::wstring window_state = L"NORMAL";

    std::vector<User> users;  // friends and directory users, in the fixture's order
    std::vector<Call> calls;  // every call, ended ones too
    std::vector<Chat> chats;
    std::vector<Message> messages;
    std::vector<Voicemail> voicemails;

    User* FindUser(std::wstring_view handle);
    const User* FindUser(std::wstring_view handle) const;
    Call* FindCall(std::wstring_view id);
    Chat* FindChat(std::wstring_view name);
    const Chat* FindChat(std::wstring_view name) const;
    Message* FindMessage(std::wstring_view id);
    Voicemail* FindVoicemail(std::wstring_view id);
};

}  // namespace tolvo
