// The texts the client link builds and reads: client URIs (call, SMS, voicemail), the
// invitation page address, the call-origin tag, chat seed texts and the replies of
// directory searches. No COM, no windows.
//
// What goes into a URI from outside (a name, a number, an address) is percent-encoded
// (UTF-8) wherever it could end its part of the URI: a target can neither add a query
// parameter, a second target nor a fragment, and a part of the invitation address
// cannot start another part. Sound client names and numbers pass unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tec {

// The name without one leading "tolvo:" (any case).
std::wstring WithoutTolvoScheme(std::wstring_view name);

// "TBTB", "OLTB", "OETB" for a host name holding "Thunderbird", "Outlook", "Express"
// (without regard to case, tested in that order), else empty.
std::wstring CallOriginTag(std::wstring_view host_name);

// A URI target: letters, digits, "-", ".", "_", "+" and "," stay, every other character
// is written as "%" and two upper-case hex digits per UTF-8 byte.
std::wstring EncodeUriTarget(std::wstring_view target);
// A part of a web address: only letters, digits, "-", ".", "_" and "~" stay.
std::wstring EncodeUriComponent(std::wstring_view text);

// "tolvo:" + target + "?call&origin=" + tag.
std::wstring ClientCallUri(std::wstring_view target, std::wstring_view origin_tag);
// "tolvo:" + target + "?sms".
std::wstring ClientSmsUri(std::wstring_view target);
// "tolvo:" + name + "?VOICEMAIL".
std::wstring ClientVoicemailUri(std::wstring_view name);

// service + "/ui/0/" + path + "/" + language + "/telltofriend/" + Tolvo name + "?emails="
// + e-mail + ";" + display name, each inserted part encoded (so every "@" is "%40").
std::wstring InvitationAddress(std::wstring_view service, std::wstring_view path, std::wstring_view language,
                               std::wstring_view tolvo_name, std::wstring_view email, std::wstring_view display_name);

// What a chat gets of a seed text (pieces separated by CR LF: the subject, then the body):
// the first piece as topic when subject_to_topic is on, and, when body_to_chat is on and
// there is a body, the body (every piece after the first, CR LF between them) as message.
struct ChatSeed {
    std::optional<std::wstring> topic;
    std::optional<std::wstring> message;
};
ChatSeed PlanChatSeed(std::wstring_view seed, bool body_to_chat, bool subject_to_topic);

// Directory searches: the command number is 9999 + the searched contact's internalID, so
// a command above 9999 is a search and its number minus 9999 is the search number.
inline constexpr long kSearchCommandBase = 9999;
std::optional<long> SearchNumberOfCommand(long command_number);

// The user names of a search reply ("#<n> USERS a,b"): the text after the first "USERS"
// (any case) split at ",", blanks around each name removed, empty names left out. Nothing
// for a reply that does not begin with "#" or holds no "USERS".
std::vector<std::wstring> UsersOfSearchReply(std::wstring_view reply);

}  // namespace tec
