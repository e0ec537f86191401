/*
 * Sorts lines that the client sends unasked into typed notifications by their head word. Call,
 * message and voicemail lines share one template that parses id and record; the other heads are
 * handled one by one. Unknown heads and malformed contents give nothing.
 */
#include "sim/client/automation/notification.h"

#include "sim/client/protocol/vocabulary.h"

namespace tolvo4com {

namespace {

// Update and Data are deduced from the member pointer, so a converter that does not match the
// field will not compile.
template <class Update, class Data>
std::optional<Notification> KeyedUpdate(const std::wstring& rest, Data (*convert)(const tolvo::Record&),
                                        Data Update::*field) {
    auto keyed = ParseKeyedRecord(rest);
    if (!keyed) return std::nullopt;
    auto id = ParseObjectId(keyed->key);
    if (!id) return std::nullopt;
    Update update;
    update.id = *id;
    update.*field = convert(keyed->record);
    return Notification(std::move(update));
}

}  // namespace

std::optional<Notification> ParseNotification(const tolvo::SplitLine& line) {
    // A line with an id is not treated as a notification.
    if (!line.id.empty()) return std::nullopt;
    if (line.head == L"CALLDATA") return KeyedUpdate(line.rest, &ToCallData, &CallUpdate::call);
    if (line.head == L"MESSAGEDATA") return KeyedUpdate(line.rest, &ToMessageData, &MessageUpdate::message);
    if (line.head == L"VOICEMAILDATA")
        return KeyedUpdate(line.rest, &ToVoicemailData, &VoicemailUpdate::voicemail);
    if (line.head == L"USER") {
        // Only the handle is kept: "alice SEX MALE" gives "alice", and without a blank the whole
        // rest is taken.
        const std::wstring handle = line.rest.substr(0, line.rest.find(L' '));
        if (handle.empty()) return std::nullopt;
        return Notification(UserChanged{handle});
    }
    if (line.head == L"AUTH_CONTACTS_PROFILES" || line.head == L"CURRENTUSERHANDLE") return Notification(UsersChanged{});
    if (line.head == L"USERSTATUS") {
        // Checked first, so that an unknown word is dropped and not turned into a number.
        if (!tolvo::IsUserStatus(line.rest)) return std::nullopt;
        return Notification(OwnStatusChanged{tolvo::UserStatusNumber(line.rest)});
    }
    if (line.head == L"UI_LANGUAGE") {
        if (line.rest.empty() || line.rest.find(L' ') != std::wstring::npos) return std::nullopt;
        return Notification(LanguageChanged{line.rest});
    }
    // Other connection statuses fall through and give nothing.
    if (line.head == L"CONNSTATUS" && line.rest == L"LOGGEDOUT") return Notification(LoggedOut{});
    return std::nullopt;
}

}  // namespace tolvo4com
