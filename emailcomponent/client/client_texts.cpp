/*
 * Stateless string functions over wide text: each result depends on the arguments alone, so calls
 * can come in any order. The URI and address builders join fixed pieces with arguments that have
 * gone through one shared percent encoder, which is told by a predicate which ASCII characters may
 * stay. The other functions work the opposite way and cut a topic and message out of a seed, a
 * search number out of a command number and user names out of a reply. Input without the expected
 * shape gives an empty string, list or optional, not an error.
 */
#include "emailcomponent/client/client_texts.h"

#include "emailcomponent/core/text_tools.h"

namespace tec {
namespace {

// Explicit ASCII ranges keep the answer independent of the locale: an accented letter is no letter
// here and gets encoded.
bool ascii_alnum(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9'); }

void append_escaped(std::wstring& out, unsigned byte) {
    static const wchar_t hex[] = L"0123456789ABCDEF";
    out += L'%';
    out += hex[(byte >> 4) & 0xf];
    out += hex[byte & 0xf];
}

// The UTF-8 bytes of one code point (an unpaired surrogate as U+FFFD).
void append_utf8_escaped(std::wstring& out, char32_t cp) {
    // The lead byte carries the top bits and each following byte six more. U+20AC takes the
    // three-byte branch: 0xE0|0x2, 0x80|0x02 and 0x80|0x2C give "%E2%82%AC".
    if (cp < 0x80) {
        append_escaped(out, static_cast<unsigned>(cp));
    } else if (cp < 0x800) {
        append_escaped(out, 0xC0 | (cp >> 6));
        append_escaped(out, 0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        append_escaped(out, 0xE0 | (cp >> 12));
        append_escaped(out, 0x80 | ((cp >> 6) & 0x3F));
        append_escaped(out, 0x80 | (cp & 0x3F));
    } else {
        append_escaped(out, 0xF0 | (cp >> 18));
        append_escaped(out, 0x80 | ((cp >> 12) & 0x3F));
        append_escaped(out, 0x80 | ((cp >> 6) & 0x3F));
        append_escaped(out, 0x80 | (cp & 0x3F));
    }
}

template <class Keep>
std::wstring percent_encode(std::wstring_view text, Keep keep) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        // The range test comes first, so keep decides on ASCII only. Neither caller keeps "%", so
        // text that is already encoded is encoded again: "%20" becomes "%2520".
        if (c < 0x80 && keep(c)) {
            out += c;
            continue;
        }
        char32_t cp = c;
        // A high and a low surrogate form one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. The length test must precede the look at text[i + 1], and the extra ++i
        // keeps the low half from being encoded a second time.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            cp = 0xFFFD;
        }
        append_utf8_escaped(out, cp);
    }
    return out;
}

std::wstring_view trim_blanks(std::wstring_view text) {
    while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::wstring WithoutTolvoScheme(std::wstring_view name) {
    if (StartsWithNoCase(name, L"tolvo:")) name.remove_prefix(6);
    return std::wstring(name);
}

std::wstring CallOriginTag(std::wstring_view host_name) {
    // The order decides for names that match twice: "Outlook Express" yields "OLTB", not "OETB".
    if (ContainsNoCase(host_name, L"Thunderbird")) return L"TBTB";
    if (ContainsNoCase(host_name, L"Outlook")) return L"OLTB";
    if (ContainsNoCase(host_name, L"Express")) return L"OETB";
    return L"";
}

std::wstring EncodeUriTarget(std::wstring_view target) {
    return percent_encode(target, [](wchar_t c) {
        return ascii_alnum(c) || c == L'-' || c == L'.' || c == L'_' || c == L'+' || c == L',';
    });
}

std::wstring EncodeUriComponent(std::wstring_view text) {
    return percent_encode(text, [](wchar_t c) {
        return ascii_alnum(c) || c == L'-' || c == L'.' || c == L'_' || c == L'~';
    });
}

std::wstring ClientCallUri(std::wstring_view target, std::wstring_view origin_tag) {
    return L"tolvo:" + EncodeUriTarget(target) + L"?call&origin=" + EncodeUriComponent(origin_tag);
}

std::wstring ClientSmsUri(std::wstring_view target) { return L"tolvo:" + EncodeUriTarget(target) + L"?sms"; }

std::wstring ClientVoicemailUri(std::wstring_view name) { return L"tolvo:" + EncodeUriTarget(name) + L"?VOICEMAIL"; }

std::wstring InvitationAddress(std::wstring_view service, std::wstring_view path, std::wstring_view language,
                               std::wstring_view tolvo_name, std::wstring_view email, std::wstring_view display_name) {
    // The service is the one argument taken as it stands, since encoding would destroy its "://".
    std::wstring address(service);
    address += L"/ui/0/";
    address += EncodeUriComponent(path);
    address += L"/";
    address += EncodeUriComponent(language);
    address += L"/telltofriend/";
    address += EncodeUriComponent(tolvo_name);
    address += L"?emails=";
    address += EncodeUriComponent(email);
    address += L";";
    address += EncodeUriComponent(display_name);
    // The encoded parts no longer hold an "@", so this can only change one that came with the
    // service.
    return ReplaceAll(address, L"@", L"%40");
}

ChatSeed PlanChatSeed(std::wstring_view seed, bool body_to_chat, bool subject_to_topic) {
    ChatSeed plan;
    if (seed.empty() || (!body_to_chat && !subject_to_topic)) return plan;
    const size_t end_of_subject = seed.find(L"\r\n");
    // Without a CR LF the position is npos and the whole seed becomes the topic. A seed that
    // starts with CR LF gives a topic that is set but empty.
    if (subject_to_topic) plan.topic = std::wstring(seed.substr(0, end_of_subject));
    // "Hi\r\nBody" splits at 2 and leaves "Body"; "Hi\r\n" fails the test 4 < 4, so message stays
    // unset.
    if (body_to_chat && end_of_subject != std::wstring_view::npos && end_of_subject + 2 < seed.size())
        plan.message = std::wstring(seed.substr(end_of_subject + 2));
    return plan;
}

std::optional<long> SearchNumberOfCommand(long command_number) {
    if (command_number <= kSearchCommandBase) return std::nullopt;
    return command_number - kSearchCommandBase;
}

std::vector<std::wstring> UsersOfSearchReply(std::wstring_view reply) {
    std::vector<std::wstring> users;
    if (reply.empty() || reply.front() != L'#') return users;
    size_t at = std::wstring_view::npos;
    // Writing the bound as i + 5 <= size avoids the unsigned wrap that size - 5 would have on a
    // short reply.
    for (size_t i = 0; i + 5 <= reply.size(); ++i)
        if (StartsWithNoCase(reply.substr(i), L"USERS")) {
            at = i;
            break;
        }
    if (at == std::wstring_view::npos) return users;
    std::wstring_view rest = reply.substr(at + 5);
    // For "#7 USERS a,,b" the rest is " a,,b": the pieces are "a", an empty one that is dropped,
    // and "b". The last piece has no comma, so substr takes everything left and the loop ends.
    while (!rest.empty()) {
        const size_t comma = rest.find(L',');
        const std::wstring_view piece = trim_blanks(rest.substr(0, comma));
        if (!piece.empty()) users.emplace_back(piece);
        if (comma == std::wstring_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return users;
}

}  // namespace tec
