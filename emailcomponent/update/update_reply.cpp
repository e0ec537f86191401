/*
 * Turns stored and received text into decisions for the update check, with no state kept between
 * calls. A product name becomes a code and a stored value becomes a checked base address; the two
 * are joined with the encoded version into the address to ask. The reply then goes through
 * Classify to a meaning, and MessageFor turns that meaning into what the user sees. The address
 * builders check nothing themselves, so base and code should come from ServiceBase and
 * HostApplicationCode.
 */
#include "emailcomponent/update/update_reply.h"

#include <cwctype>

#include "emailcomponent/core/text_tools.h"

namespace tec::update {

std::optional<std::wstring> HostApplicationCode(std::wstring_view name) {
    if (name.empty()) return std::nullopt;
    // Searched from the top, and the first part found wins, so reordering the rows changes
    // results. "Outlook Express" stops at the Outlook row; the Express row is reached only by
    // names such as "Windows Mail Express".
    static const struct {
        const wchar_t* part;
        const wchar_t* code;
    } kCodes[] = {{L"Eudora", L"eudora"},
                  {L"Thunderbird", L"thunderbird"},
                  {L"Outlook", L"outlook-office"},
                  {L"Express", L"outlook-express"}};
    for (const auto& c : kCodes)
        if (ContainsNoCase(name, c.part)) return std::wstring(c.code);
    return std::wstring();
}

namespace {

// The bound at 0x80 comes first because iswalnum depends on the locale and may accept letters
// outside ASCII.
bool host_char(wchar_t c) { return (c < 0x80 && std::iswalnum(c)) || c == L'-' || c == L'.'; }

}  // namespace

std::optional<std::wstring> ServiceBase(std::wstring_view stored) {
    size_t scheme = 0;
    if (stored.substr(0, 7) == L"http://") scheme = 7;
    else if (stored.substr(0, 8) == L"https://") scheme = 8;
    else return std::nullopt;
    std::wstring_view rest = stored.substr(scheme);
    if (!rest.empty() && rest.back() == L'/') rest.remove_suffix(1);
    const size_t colon = rest.find(L':');
    // Without a colon, find gives npos and the host is all of the rest.
    const std::wstring_view host = rest.substr(0, colon);
    if (host.empty()) return std::nullopt;
    for (wchar_t c : host)
        if (!host_char(c)) return std::nullopt;
    if (colon != std::wstring_view::npos) {
        const std::wstring_view port = rest.substr(colon + 1);
        // Five digits at most keep the sum at 99999 or below, so it cannot overflow before the
        // range check.
        if (port.empty() || port.size() > 5) return std::nullopt;
        unsigned long value = 0;
        for (wchar_t c : port) {
            if (c < L'0' || c > L'9') return std::nullopt;
            value = value * 10 + static_cast<unsigned long>(c - L'0');
        }
        if (value == 0 || value > 65535) return std::nullopt;
    }
    return std::wstring(stored.substr(0, scheme)) + std::wstring(rest);
}

namespace {

void append_encoded(std::wstring& out, unsigned char byte) {
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    out += L'%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

std::wstring percent_encoded(std::wstring_view text) {
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Wider than a 16-bit wchar_t, since a joined surrogate pair reaches up to 0x10FFFF.
        unsigned long c = text[i];
        if ((c < 0x80 && std::iswalnum(static_cast<wint_t>(c))) || c == L'-' || c == L'.' || c == L'_' || c == L'~') {
            out += static_cast<wchar_t>(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Joins the two halves: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, which is
            // written below as %F0%9F%98%80.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // U+FFFD takes its place and goes out as %EF%BF%BD, so the output stays valid UTF-8.
            c = 0xFFFD;  // a lone surrogate
        }
        if (c < 0x80) {
            append_encoded(out, static_cast<unsigned char>(c));
        } else if (c < 0x800) {
            // For U+00E9 the top bits give C3 and the low six give A9, so the text gets %C3%A9.
            append_encoded(out, static_cast<unsigned char>(0xC0 | (c >> 6)));
            append_encoded(out, static_cast<unsigned char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            append_encoded(out, static_cast<unsigned char>(0xE0 | (c >> 12)));
            append_encoded(out, static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)));
            append_encoded(out, static_cast<unsigned char>(0x80 | (c & 0x3F)));
        } else {
            append_encoded(out, static_cast<unsigned char>(0xF0 | (c >> 18)));
            append_encoded(out, static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F)));
            append_encoded(out, static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)));
            append_encoded(out, static_cast<unsigned char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace

// Only the version is encoded. The base must not end in a slash, or the path would start with two.
std::wstring UpdateRequestAddress(const std::wstring& base, const std::wstring& code, std::wstring_view version) {
    return base + L"/toolbar/" + code + L"/update?platform=windows&version=" + percent_encoded(version);
}

std::wstring DownloadPageAddress(const std::wstring& base, const std::wstring& code) {
    return base + L"/toolbar/" + code + L"/download";
}

bool IsAnswerStatus(std::optional<unsigned long> status) { return status && *status >= 200 && *status <= 299; }

// The empty test must come first, as front() on an empty view is undefined. The F test comes
// before the comparison, so a reply such as "Forbidden" is never read as a version.
Reply Classify(std::wstring_view running_version, std::wstring_view reply) {
    if (reply.empty()) return Reply::NoAnswer;
    if (reply.front() == L'F') return Reply::ForcedUpgrade;
    return VersionAtLeast(running_version, reply) ? Reply::Current : Reply::NewerVersion;
}

Message MessageFor(Reply reply, bool automatic) {
    switch (reply) {
        case Reply::NoAnswer:
            return automatic ? Message::None : Message::NoConnection;
        case Reply::ForcedUpgrade:
            return Message::ForcedUpgrade;
        case Reply::NewerVersion:
            return Message::NewVersion;
        case Reply::Current:
            return automatic ? Message::None : Message::Latest;
    }
    // Reached only by a value outside the enum, as each named one returns above.
    return Message::None;
}

}  // namespace tec::update
