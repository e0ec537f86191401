// Cleaning a phone number around the engine's parse: the number as given, then with "+"
// and the default prefix in front, then (for a contact) once per country of the contact.
// No COM, no windows: the parse is handed in.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tec {

// The engine's parse of one number with a default country: the cleaned number, or nothing.
using ParseNumberFunction = std::function<std::optional<std::wstring>(const std::wstring& number,
                                                                      const std::wstring& country)>;

// The number as given with the country; failing that, "+" + prefix + number when a
// prefix is given and not empty.
std::optional<std::wstring> CleanUpNumber(const ParseNumberFunction& parse, const std::wstring& number,
                                          const std::optional<std::wstring>& prefix, const std::wstring& country);

// The options' attempt first (country and prefix when AssumeCountry is on), then each of
// the contact's countries in order, without a prefix.
std::optional<std::wstring> CleanUpNumberForContact(const ParseNumberFunction& parse, const std::wstring& number,
                                                    const std::optional<std::wstring>& prefix,
                                                    const std::wstring& country,
                                                    const std::vector<std::wstring>& contact_countries);

// Two cleaned numbers are the same number only when neither is empty: a number the engine
// could not clean equals nothing, not even another such number.
inline bool SameCleanedNumber(const std::wstring& a, const std::wstring& b) { return !a.empty() && a == b; }

}  // namespace tec
