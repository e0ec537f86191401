// The rules of the item analysis in plain C++: the kind of an item by its message class,
// the part of an HTML body after its body tag, the chat topic of a mail, which numbers the
// phone-number engine found in a body are offered (each once, faxes also for calling), the
// country a parse assumes, and what an Exchange directory entry gives a contact.
//
// Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace addin::contacts {

// The item's kind by the first eight characters of its message class in upper case.
enum class ItemKind { Mail, Contact, DistList, Other };
ItemKind analysed_kind(const std::wstring& message_class);
// The kinds a gathering of selected items takes: "IPM.CONTACT..." and "IPM.DISTLIST...",
// letter case ignored.
bool is_contact_class(const std::wstring& message_class);
bool is_dist_list_class(const std::wstring& message_class);

// Where the HTML after the end of its first "<body" tag (exact case) starts; 0 (the whole
// HTML) without one, or without a ">" after it.
size_t body_text_start(std::wstring_view html);
// The text in lower case, as the body's search takes it; `lower_in_place` lowers the
// `size` characters at `text`.
std::wstring lower_case(std::wstring text);
void lower_in_place(wchar_t* text, size_t size);
// An HTML body of 15 characters or fewer counts as none: the plain text is searched.
bool html_body_usable(std::wstring_view html);

// The chat topic: with the mail quoted when `quote_mail`, else the subject when
// `subject_only`, else empty.
std::wstring chat_topic(bool quote_mail, bool subject_only, const std::wstring& subject, const std::wstring& date,
                        const std::wstring& sender_name, const std::wstring& body);

// The country a parse assumes: the chosen country when the user lets it be assumed, else
// none (the engine then takes numbers in international form only).
std::wstring assumed_country(bool assume_country, const std::wstring& country_name);

// One number as the engine found it in a body.
struct FoundNumber {
    std::wstring text;      // cleaned, to call
    std::wstring as_found;  // as written
    std::wstring name;
    bool fax = false;
    bool fax_only = false;
};
// One phone of the "Found in body" contact.
struct BodyPhone {
    std::wstring name, to_call, to_display;
    bool fax = false;
    friend bool operator==(const BodyPhone& a, const BodyPhone& b) {
        return a.name == b.name && a.to_call == b.to_call && a.to_display == b.to_display && a.fax == b.fax;
    }
};
// Each number once among the faxes and once among the others (letter case ignored); a
// fax that may also be called is listed a second time, for calling.
std::vector<BodyPhone> body_phones(const std::vector<FoundNumber>& found);

// What one Exchange directory entry offers a contact: its property tags in the order read.
struct ExchangePhoneTag {
    long tag;
    const wchar_t* caption_key;
    const wchar_t* caption_suffix_key;  // a second key whose text follows after a blank, or null
    const wchar_t* literal_suffix;      // " II" or ""
    bool mobile;
};
inline constexpr long kExchangeCountryTag = 0x3A26001E;
inline constexpr long kExchangeClientNameTag = static_cast<long>(0x8035001EL);
const std::vector<ExchangePhoneTag>& exchange_phone_tags();
// The client name an entry's text holds: its upper-case form without every "TOLVO:", when
// it holds that prefix in any letter case; none otherwise.
std::optional<std::wstring> exchange_client_name(const std::wstring& text);

}  // namespace addin::contacts
