// The system's text services that the address book compares with: case mapping, the
// locale-aware comparison of the user's default locale, and the round trip through the
// thread's ANSI code page. Plain functions on std::wstring; callable on any thread.
#pragma once

#include <string>
#include <string_view>

namespace tec::addressbook {

// The system's lower- and upper-case mapping of the whole text.
std::wstring lower_case(std::wstring_view text);
std::wstring upper_case(std::wstring_view text);

// The comparison of the user's default locale without flags (case and accents count):
// below 0, 0 or above 0, as a sort order.
int locale_compare(std::wstring_view a, std::wstring_view b);
inline bool locale_equal(std::wstring_view a, std::wstring_view b) { return locale_compare(a, b) == 0; }

// A key whose byte-wise equality is the locale comparison's equality: two texts give the
// same key exactly when locale_compare finds them equal. Used to look texts up in hash
// tables without changing what counts as equal.
std::string locale_key(std::wstring_view text);

// The text converted to the thread's ANSI code page and back: characters that the code
// page cannot hold come back as its replacement characters.
std::wstring ansi_round_trip(std::wstring_view text);

// Case-insensitive tests for the "tolvo:" scheme and similar ASCII prefixes.
bool starts_with_no_case(std::wstring_view text, std::wstring_view prefix);
bool contains_no_case(std::wstring_view text, std::wstring_view part);

}  // namespace tec::addressbook
