// The contact cache file's text, in plain C++: one line per address-book contact between a
// header and the own-address section, XML-like but written and read with string
// operations, without escaping (files of earlier versions read the same way):
//
//   <?xml version="1.0" encoding="utf-8"?><TolvoOutlookToolbarCache>
//   <ABContact><Birthday>40179.5</Birthday><City>...</City>...<TolvoName>...</TolvoName></ABContact>
//   </CachedContacts>
//   <MyEmails>
//   <Email>me@example.com</Email>
//   </MyEmails>
//   </TolvoOutlookToolbarCache>
//
// A contact line is read element by element in the order it is written, each value ending
// where its closing tag is followed by the next element, so a value holding markup (a name
// with "<ID>" or "</FullName>" in it) stays whole and cannot take the place of another
// field. Only a value holding its own closing tag directly followed by the next element's
// opening tag is cut there. A line that does not read so (cut, damaged) gives no contact.
//
// Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace addin::contacts {

struct CachedPhone {
    std::wstring number_to_call;
    std::wstring number_to_display;
    bool is_fax = false;
    bool is_mobile = false;
    std::wstring name;
};

// A contact as the file holds it. The change stamp is kept as the number text the file
// holds (the user's locale writes and reads it); a list that is absent (the contact had
// none) is written without its element.
struct CachedContact {
    std::wstring birthday;
    std::wstring city;
    std::optional<std::vector<std::wstring>> countries;
    std::optional<std::vector<std::wstring>> emails;
    std::wstring first_name;
    std::wstring full_name;
    std::wstring homepage;
    std::wstring id;
    long long_id = 0;
    std::optional<std::vector<CachedPhone>> phones;
    long sex = 0;
    bool sex_read = true;  // false when the file's "Sex" is not a number (the contact keeps its own)
    std::wstring tolvo_name;
};

std::wstring cache_header_line();
inline constexpr wchar_t kCachedContactsEnd[] = L"</CachedContacts>";
inline constexpr wchar_t kMyEmailsStart[] = L"<MyEmails>";
inline constexpr wchar_t kMyEmailsEnd[] = L"</MyEmails>";
inline constexpr wchar_t kCacheEnd[] = L"</TolvoOutlookToolbarCache>";

// The contact's line, without CR and LF characters.
std::wstring contact_line(const CachedContact& contact);
std::wstring own_email_line(std::wstring_view address);

enum class CacheLine { Contact, OwnEmail, Other };
// A contact line is longer than 11 characters, begins with "<ABContact>" and holds
// "</ABContact>"; an own-address line begins with "<Email>".
CacheLine classify_cache_line(std::wstring_view line);
// The address of an own-address line: every "</Email>" removed, from the 8th character on.
std::wstring own_email_of_line(std::wstring_view line);

// Why a contact line gave no contact, for the trace.
struct LineProblem {
    std::wstring text;
};
// The contact of a line, or the problem. A phone flag that is neither "True" nor "False"
// (any case) reads as False and is listed in `invalid_flags`.
std::optional<CachedContact> parse_contact_line(std::wstring_view line, LineProblem* problem = nullptr,
                                               std::vector<std::wstring>* invalid_flags = nullptr);

// The flags as the file writes them, and read back in any letter case; another text is no
// flag (the reader traces it and takes False).
std::wstring flag_text(bool value);
std::optional<bool> parse_flag(std::wstring_view text);

}  // namespace addin::contacts
