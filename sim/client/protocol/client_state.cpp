/*
 * Checks and looks up the simulated client's data: it turns words into policies and delays, tests
 * handles and property values, and finds users, calls, chats, messages and voicemails by linear
 * search. One table of user properties drives both the lookup of a property and the fields a new
 * user starts with, so a row added there reaches both. Checking and storing are separate steps:
 * MakeUser takes its handle as given, so a caller that needs a valid one has to test it first. The
 * Find methods return null when nothing matches, otherwise a pointer into the state's own vectors,
 * which adding or removing elements can invalidate.
 */
#include "sim/client/protocol/client_state.h"

#include "sim/client/protocol/line.h"
#include "sim/client/protocol/vocabulary.h"

namespace tolvo {

namespace {

bool IsAsciiAlnum(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
}

bool HasControl(std::wstring_view text) {
    for (const wchar_t c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// Compares the id as decimal text instead of parsing it, so malformed input needs no error path:
// with id 7, "7" matches, while "07", "+7" and "" do not.
template <class T>
T* FindById(std::vector<T>& items, std::wstring_view id) {
    for (auto& item : items)
        if (std::to_wstring(item.id) == id) return &item;
    return nullptr;
}

// Get returns a reference, so its answer for a missing key must be an object that outlives the
// call.
const std::wstring kEmpty;

}  // namespace

std::optional<AttachPolicy> ParseAttachPolicy(std::wstring_view word) {
    if (word == L"ATTACH") return AttachPolicy::Attach;
    if (word == L"PENDING") return AttachPolicy::Pending;
    if (word == L"REFUSE") return AttachPolicy::Refuse;
    if (word == L"NOTAVAILABLE") return AttachPolicy::NotAvailable;
    if (word == L"SILENT") return AttachPolicy::Silent;
    return std::nullopt;
}

// The six-character limit comes before the arithmetic, so the value is at most 999999 and cannot
// overflow. "000050" gives 50, "0000050" is rejected for its length and "600001" for its value.
std::optional<unsigned> ParseDelay(std::wstring_view text) {
    if (text.empty() || text.size() > 6) return std::nullopt;
    unsigned value = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - L'0');
    }
    if (value > 600000) return std::nullopt;
    return value;
}

// Built on the first call and never changed after, so the pointers FindUserField hands out stay
// valid. The two flags in each row are in_contact_list, then applied_by_user_line.
const std::vector<UserField>& UserFields() {
    static const std::vector<UserField> fields = {
        {L"FULLNAME", FieldKind::ListText, true, false},
        {L"DISPLAYNAME", FieldKind::ListText, true, false},
        {L"BIRTHDAY", FieldKind::Birthday, false, false},
        {L"SEX", FieldKind::Sex, false, false},
        {L"COUNTRY", FieldKind::Text, false, true},
        {L"CITY", FieldKind::Text, false, true},
        {L"HOMEPAGE", FieldKind::Text, false, false},
        {L"PHONE_HOME", FieldKind::ListText, true, false},
        {L"PHONE_OFFICE", FieldKind::ListText, true, false},
        {L"PHONE_MOBILE", FieldKind::ListText, true, false},
        {L"ONLINESTATUS", FieldKind::OnlineStatus, true, true},
        {L"BUDDYSTATUS", FieldKind::BuddyStatus, false, true},
        {L"ISBLOCKED", FieldKind::Bool, false, true},
        {L"IS_CF_ACTIVE", FieldKind::Bool, false, true},
        {L"CAN_LEAVE_VM", FieldKind::Bool, true, false},
        {L"ISAUTHORIZED", FieldKind::Bool, false, true},
        {L"EMAILS", FieldKind::Emails, false, false},
    };
    return fields;
}

const UserField* FindUserField(std::wstring_view key) {
    for (const auto& field : UserFields())
        if (key == field.key) return &field;
    return nullptr;
}

// Empty text passes for ListText, Text and Birthday, but not for Bool, BuddyStatus or Sex, which
// need one of their listed values.
bool IsValidFieldValue(FieldKind kind, std::wstring_view value) {
    switch (kind) {
    case FieldKind::ListText:
        return !HasControl(value) && value.find_first_of(L",;") == std::wstring_view::npos;
    case FieldKind::Text:
        return !HasControl(value);
    case FieldKind::Bool:
        return value == L"TRUE" || value == L"FALSE";
    case FieldKind::BuddyStatus:
        return value.size() == 1 && value[0] >= L'0' && value[0] <= L'3';
    case FieldKind::OnlineStatus:
        return IsUserStatus(value);
    case FieldKind::Birthday:
        if (value.empty()) return true;
        if (value.size() != 8) return false;
        for (const wchar_t c : value)
            if (c < L'0' || c > L'9') return false;
        return true;
    case FieldKind::Sex:
        return value == L"MALE" || value == L"FEMALE" || value == L"UNKNOWN";
    case FieldKind::Emails:
        if (HasControl(value)) return false;
        for (const auto& address : SplitList(value))
            if (address.empty() || address.find_first_of(L" ;") != std::wstring::npos) return false;
        return true;
    }
    return false;
}

bool IsPhoneNumber(std::wstring_view handle) {
    // The size test rejects a lone "+" and also keeps handle[0] from being read on empty text.
    if (handle.size() < 2 || handle[0] != L'+') return false;
    for (const wchar_t c : handle.substr(1))
        if (c < L'0' || c > L'9') return false;
    return true;
}

bool IsValidHandle(std::wstring_view handle) {
    if (handle.empty() || handle.size() > 64) return false;
    // A leading "+" commits the handle to the phone form: "+49" passes, "+4a" fails. Elsewhere "+"
    // is not an allowed character, so "a+1" fails too.
    if (handle[0] == L'+') return IsPhoneNumber(handle);
    for (const wchar_t c : handle)
        if (!IsAsciiAlnum(c) && c != L'_' && c != L'.' && c != L'-') return false;
    return true;
}

// An absent key and an empty field look the same to the caller.
const std::wstring& User::Get(std::wstring_view key) const {
    const auto it = fields.find(key);
    return it == fields.end() ? kEmpty : it->second;
}

User MakeUser(std::wstring handle, UserOrigin origin) {
    User user;
    user.handle = std::move(handle);
    user.is_friend = origin == UserOrigin::Friend;
    // Indexing alone inserts the key with an empty value, so every table key exists before the
    // defaults below overwrite some of them.
    for (const auto& field : UserFields()) user.fields[field.key];
    user.fields[L"SEX"] = L"UNKNOWN";
    user.fields[L"ISBLOCKED"] = L"FALSE";
    user.fields[L"IS_CF_ACTIVE"] = L"FALSE";
    user.fields[L"CAN_LEAVE_VM"] = L"FALSE";
    switch (origin) {
    case UserOrigin::Friend:
        user.fields[L"ONLINESTATUS"] = L"OFFLINE";
        user.fields[L"BUDDYSTATUS"] = L"3";
        user.fields[L"ISAUTHORIZED"] = L"TRUE";
        break;
    case UserOrigin::Directory:
        user.fields[L"ONLINESTATUS"] = L"OFFLINE";
        user.fields[L"BUDDYSTATUS"] = L"1";
        user.fields[L"ISAUTHORIZED"] = L"FALSE";
        break;
    case UserOrigin::Unknown:
        user.fields[L"ONLINESTATUS"] = L"UNKNOWN";
        user.fields[L"BUDDYSTATUS"] = L"0";
        user.fields[L"ISAUTHORIZED"] = L"FALSE";
        break;
    }
    return user;
}

User* ClientState::FindUser(std::wstring_view handle) {
    for (auto& user : users)
        if (user.handle == handle) return &user;
    return nullptr;
}

const User* ClientState::FindUser(std::wstring_view handle) const {
    // The search modifies nothing, so dropping const here only lets both overloads share one loop;
    // the result is const again.
    return const_cast<ClientState*>(this)->FindUser(handle);
}

Call* ClientState::FindCall(std::wstring_view id) { return FindById(calls, id); }

Chat* ClientState::FindChat(std::wstring_view name) {
    for (auto& chat : chats)
        if (chat.name == name) return &chat;
    return nullptr;
}

const Chat* ClientState::FindChat(std::wstring_view name) const {
    return const_cast<ClientState*>(this)->FindChat(name);
}

Message* ClientState::FindMessage(std::wstring_view id) { return FindById(messages, id); }

Voicemail* ClientState::FindVoicemail(std::wstring_view id) { return FindById(voicemails, id); }

}  // namespace tolvo
