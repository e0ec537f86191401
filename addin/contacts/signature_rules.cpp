/*
 * Holds the decision and the text building for the signature, without touching Outlook.
 * signature_needed judges values the caller has collected; signature_markup builds the linked
 * picture and html_with_signature places it in a body. The two text functions share one prefix of
 * line breaks.
 */
#include "addin/contacts/signature_rules.h"

#include <cwctype>

namespace addin::contacts {

namespace {

constexpr wchar_t kMailClass[] = L"ipm.note";
// One more than the length of the class name, so that longer classes fail the comparison:
// "IPM.Note.X" is cut to "ipm.note.", which differs from "ipm.note".
constexpr size_t kClassLength = 9;
constexpr wchar_t kLineBreaks[] = L"\r\n\r\n";

std::wstring lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// The search text must not be empty, or the position would never advance. The search goes on in
// the source text after each match, so inserted text is not searched again.
std::wstring replace_all(const std::wstring& text, const std::wstring& what, const std::wstring& with) {
    std::wstring out;
    size_t from = 0;
    for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, from)) {
        out.append(text, from, at - from).append(with);
        from = at + what.size();
    }
    return out.append(text, from, std::wstring::npos);
}

}  // namespace

bool signature_needed(const SignatureCase& c) {
    if (!c.sign_new && !c.sign_replies) return false;
    if (lower(c.message_class.substr(0, kClassLength)) != kMailClass) return false;
    if (!c.entry_id.empty()) return false;
    return c.subject.empty() ? c.sign_new : c.sign_replies;
}

std::wstring html_attribute_text(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        // Each source character is handled once, so the ampersand that begins a character
        // reference is not escaped a second time.
        switch (c) {
            case L'&': out += L"&amp;"; break;
            case L'<': out += L"&lt;"; break;
            case L'>': out += L"&gt;"; break;
            case L'"': out += L"&quot;"; break;
            case L'\'': out += L"&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::wstring signature_markup(const std::wstring& command, const std::wstring& picture_url) {
    return L"<br><a href='" + html_attribute_text(command) + L"'><img src='" + html_attribute_text(picture_url) +
           L"' border='0'></a>";
}

std::wstring html_with_signature(const std::wstring& html, const std::wstring& markup, bool new_mail) {
    if (new_mail) {
        // The two passes look for different letter cases, so a closing body tag handled by the
        // first is not matched by the second.
        const std::wstring once = replace_all(html, L"</body>", markup + L"</body>");
        return replace_all(once, L"</BODY>", markup + L"</BODY>");
    }
    const size_t rule = html.find(L"<HR");
    // Without the rule there is no known place between the reply and the quoted mail, so the body
    // is returned unchanged.
    if (rule == std::wstring::npos) return html;
    return html.substr(0, rule) + markup + html.substr(rule);
}

std::wstring text_with_signature(const std::wstring& command, const std::wstring& text) {
    return kLineBreaks + command + text;
}

std::wstring word_signature_text(const std::wstring& command) { return kLineBreaks + command; }

}  // namespace addin::contacts
