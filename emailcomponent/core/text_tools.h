// Text helpers of the component: replacing every occurrence of a text, and comparing
// version texts. Exact, case-sensitive searches; no COM, no windows.
#pragma once

#include <string>
#include <string_view>

namespace tec {

// Replaces every non-overlapping occurrence of search, left to right, searching on right
// behind each inserted replacement. False (text unchanged) when text or search is empty.
bool ReplaceInPlace(std::wstring& text, std::wstring_view search, std::wstring_view replacement);

// The text with every occurrence replaced; text unchanged when search is empty.
std::wstring ReplaceAll(std::wstring_view text, std::wstring_view search, std::wstring_view replacement);

// True when version a is at least version b. Parts are cut at every blank and ".", each
// read as an unsigned 32-bit decimal (anything else, empty or longer than 10 characters
// counts as 0); an empty a or b is always at least; equal leading parts with a different
// number of parts are not.
bool VersionAtLeast(std::wstring_view a, std::wstring_view b);

// The client takes SMS commands from version 2.1.0.1 on; a version that could not be read
// (empty) counts as new enough.
inline bool ClientTakesSms(std::wstring_view client_version) { return VersionAtLeast(client_version, L"2.1.0.1"); }

// Case-insensitive (ASCII and Latin letters as the C library folds them) search.
bool ContainsNoCase(std::wstring_view text, std::wstring_view part);
bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix);

}  // namespace tec
