/*
 * Rules of the contact analysis that work on plain text and values alone, with no toolbar or
 * Outlook object: classifying message classes, cutting and lowering bodies, building the chat
 * topic, and sorting found phone numbers. Comparisons that ignore case do so by converting a copy
 * through upper or lower_case first.
 */
#include "addin/contacts/item_rules.h"

#include <cwctype>
#include <set>

namespace addin::contacts {

namespace {

std::wstring upper(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

constexpr size_t kShortestHtmlBody = 16;

}  // namespace

void lower_in_place(wchar_t* text, size_t size) {
    // Most of a mail's text is ASCII: its letters are lowered here, the others by the
    // runtime (which is slow per character under some runtimes).
    for (wchar_t* c = text; c != text + size; ++c) {
        // For ASCII letters the distance between the cases is 32, so 65 becomes 97; digits and
        // signs stay as they are.
        if (*c < 0x80) {
            if (*c >= L'A' && *c <= L'Z') *c = static_cast<wchar_t>(*c + (L'a' - L'A'));
        } else {
            *c = static_cast<wchar_t>(std::towlower(*c));
        }
    }
}

std::wstring lower_case(std::wstring text) {
    lower_in_place(text.data(), text.size());
    return text;
}

// Compares only the first eight characters in capitals, so IPM.Note.SMIME is a Mail. A shorter or
// empty class gives Other.
ItemKind analysed_kind(const std::wstring& message_class) {
    const std::wstring head = upper(message_class.substr(0, 8));
    if (head == L"IPM.NOTE") return ItemKind::Mail;
    if (head == L"IPM.CONT") return ItemKind::Contact;
    if (head == L"IPM.DIST") return ItemKind::DistList;
    return ItemKind::Other;
}

// The lengths 11 and 12 are those of the compared names, so derived classes such as
// IPM.Contact.Custom match too.
bool is_contact_class(const std::wstring& message_class) { return upper(message_class.substr(0, 11)) == L"IPM.CONTACT"; }
bool is_dist_list_class(const std::wstring& message_class) { return upper(message_class.substr(0, 12)) == L"IPM.DISTLIST"; }

// Gives the position just after the bracket that closes the body tag: with the tag at 6 and its
// bracket at 21 the result is 22. Without a lower-case tag or a closing bracket it is 0, which
// keeps the whole text.
size_t body_text_start(std::wstring_view html) {
    const size_t tag = html.find(L"<body");
    if (tag == std::wstring_view::npos) return 0;
    const size_t end = html.find(L'>', tag);
    return end == std::wstring_view::npos ? 0 : end + 1;
}

bool html_body_usable(std::wstring_view html) { return html.size() >= kShortestHtmlBody; }

std::wstring chat_topic(bool quote_mail, bool subject_only, const std::wstring& subject, const std::wstring& date,
                        const std::wstring& sender_name, const std::wstring& body) {
    // Quoting is tested first and so wins when both flags are set.
    if (quote_mail)
        return subject + L"\r\n/me quotes email dated on " + date + L" from " + sender_name + L":\r\nSubject: " + subject +
               L"\r\n" + body;
    return subject_only ? subject : L"";
}

std::wstring assumed_country(bool assume_country, const std::wstring& country_name) {
    return assume_country ? country_name : L"";
}

// Drops repeats, ignoring case and keeping the first find; faxes and phones are tracked apart, so
// one number may appear as both.
std::vector<BodyPhone> body_phones(const std::vector<FoundNumber>& found) {
    std::set<std::wstring> numbers, faxes;
    std::vector<BodyPhone> phones;
    for (const FoundNumber& f : found) {
        std::set<std::wstring>& taken = f.fax ? faxes : numbers;
        if (!taken.insert(lower_case(f.text)).second) continue;
        phones.push_back({f.name, f.text, f.as_found, f.fax});
        // A fax number not marked fax_only is listed twice, first as a fax and then as a phone.
        if (f.fax && !f.fax_only) phones.push_back({f.name, f.text, f.as_found, false});
    }
    return phones;
}

const std::vector<ExchangePhoneTag>& exchange_phone_tags() {
    // Built once at the first call; being static, the returned reference stays valid afterwards.
    static const std::vector<ExchangePhoneTag> tags = {
        {0x3A1A001E, L"LNGPRIMARYPHONE", nullptr, L"", false},
        {0x3A4B001E, L"LNGTTYTDDPHONE", nullptr, L"", false},
        {0x3A1F001E, L"LNGOTHER", L"LNGPHONE", L"", false},
        {0x3A08001E, L"LNGBUSINESSPHONE", nullptr, L"", false},
        {0x3A09001E, L"LNGHOMEPHONE", nullptr, L"", false},
        {0x3A2F001E, L"LNGHOMEPHONE", nullptr, L" II", false},
        {0x3A57001E, L"LNGPRIMARYPHONE", nullptr, L"", false},
        {0x3A1C001E, L"LNGMOBILE", nullptr, L"", true},
        {0x3A1E001E, L"LNGCARPHONE", nullptr, L"", true},
        {0x3A02001E, L"LNGOTHER", L"LNGPHONE", L" II", false},
        {0x3A1B001E, L"LNGBUSINESSPHONE", nullptr, L" II", false},
        {0x3A2E001E, L"LNGASSISTANTPHONE", nullptr, L"", false},
    };
    return tags;
}

// Removes every TOLVO: mark and joins the rest, in capitals: Tolvo:ann tolvo:bo gives ANN BO. No
// mark gives nullopt, while a mark alone gives an empty name.
std::optional<std::wstring> exchange_client_name(const std::wstring& text) {
    const std::wstring up = upper(text);
    if (up.find(L"TOLVO:") == std::wstring::npos) return std::nullopt;
    std::wstring name;
    for (size_t from = 0;;) {
        const size_t at = up.find(L"TOLVO:", from);
        name.append(up, from, at == std::wstring::npos ? std::wstring::npos : at - from);
        if (at == std::wstring::npos) break;
        // Steps over the six characters of the mark. If it ends the text, the next append starts
        // at the very end and adds nothing.
        from = at + 6;
    }
    return name;
}

}  // namespace addin::contacts
