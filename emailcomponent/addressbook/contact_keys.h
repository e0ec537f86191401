// What the address book's finders look a contact up by, prepared once per change of the
// contact: its e-mail addresses, Tolvo name, ID and names in their comparison forms, and
// its phone numbers cleaned. Plain values, filled by the contact collection.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tec::addressbook {

struct ContactKeys {
    // locale_key of every e-mail address in lower case, in the contact's order.
    std::vector<std::string> emails;
    // The Tolvo name's comparison key (naked, lower case); empty when it has none.
    std::wstring tolvo;
    // The ID in upper case; empty when it has none.
    std::wstring id;
    // names_equal_key of the lower-case full name, when the contact has a full name.
    std::optional<std::string> name;
    // The words of the full name after the round trip through the ANSI code page, in
    // lower case, and whether that text is not empty.
    std::vector<std::wstring> ansi_name_words;
    bool has_ansi_name = false;
};

struct PhoneKeys {
    // Each number cleaned without a contact and in lower case (for the search of a part
    // of a number); empty when it could not be cleaned.
    std::vector<std::wstring> parts;
    // Each number as its own comparison gives it (cleaned with its contact's countries),
    // for the search of an equal number; numbers that cannot be compared are left out.
    std::vector<std::wstring> equals;
};

}  // namespace tec::addressbook
