// The engine's country table: every country or territory that has an ITU calling code,
// with its ISO 3166 code, English name and dialling prefixes, and the look-ups that the
// parser and the engine's COM faces make on it.
//
// Keys: a country is identified by its ISO 3166-1 alpha-2 code in upper case ("US",
// "DE"); that text is what the settings store keeps as "CountryName" and what *country by
// key* accepts (without regard to case). A calling code on its own ("1", "+49") names the
// main country of that code, so the e-mail component's numeric default country 1 is the
// United States, the same country as the default "CountryName" "US" and "DefaultPrefix" 1.
//
// Pure logic: no COM, no windows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace TolvoPNR {

struct Country {
    const wchar_t* key;                  // ISO 3166-1 alpha-2, upper case
    const wchar_t* name;                 // English short name, as shown to the user
    int callingCode;                     // ITU E.164 country code
    // For a code that several countries share: the leading digits of the national numbers
    // that belong to this country, blank-separated ("809 829 849"); empty otherwise.
    const wchar_t* numberRanges;
    bool mainOfCode;                     // the country a number of this code belongs to by default
    const wchar_t* trunkPrefix;          // dialled before national numbers ("0", "1", "06"); may be empty
    const wchar_t* internationalPrefix;  // dialled before a calling code ("00", "011", "010")

    // The calling code as text, without "+": the country's dialling prefix.
    std::wstring DiallingPrefix() const { return std::to_wstring(callingCode); }
};

// All countries, sorted by key.
const std::vector<Country>& AllCountries();

// The country of an ISO code, without regard to case; null when unknown.
const Country* FindCountryByKey(std::wstring_view key);

// The main country of a calling code; null when no country has it.
const Country* FindCountryByCallingCode(int callingCode);

// The country that a free text names: a key, an English name or a common other name
// ("USA", "Deutschland", "Ivory Coast"; case, accents, blanks and punctuation are
// ignored), or a calling code written as digits with or without "+". Null when none.
const Country* FindCountry(std::wstring_view text);

// The countries a text may mean: the one FindCountry gives, else every country whose
// English name starts with the text (normalised as above), in table order. Empty text
// gives none.
std::vector<const Country*> LookupCountries(std::wstring_view text);

// The calling code at the start of digits (the digits after "+" or an international
// prefix). Calling codes are prefix-free, so at most one matches; its length goes to
// length. 0 when none.
int MatchCallingCode(std::wstring_view digits, size_t& length);

// The country a number of callingCode with the national significant number belongs to:
// the country whose number range is the longest match, else the code's main country.
const Country* CountryOfNumber(int callingCode, std::wstring_view nationalNumber);

}  // namespace TolvoPNR
