// Finding phone numbers in free text and cleaning them into the one form that is dialled
// and compared: "+" followed by the calling code and the national significant number.
//
// Rules (see README.md for the reasons):
// - A number is a run of digits joined by single separators: blanks, "-", ".", "/",
//   brackets, and runs of up to three of them (") ", " - "). A blank on both sides of
//   "/" separates two numbers. Tabs, line breaks, ":" and "," always end a number.
// - It must not touch a letter or digit on either side (so IBANs, order codes and
//   times are skipped), and it needs at least ParseOptions::minDigits digits as
//   written and at most 15 digits in its international form.
// - "+" or an international prefix ("00", or the default country's own, such as "011")
//   starts an international number; after the calling code a "(0)" or a trunk "0" is
//   dropped. Any other number is national and needs a default country: its trunk prefix
//   is dropped and its calling code put in front. A North American national number must
//   have ten digits.
// - Dates (21.12.2026, 2026-12-21), US ZIP+4 codes (10001-1234) and amounts or
//   addresses written with dots between groups of three (1.234.567) are not numbers.
// - An extension follows as "ext", "ext.", "extn", "extension", "x" or "#" and up to
//   six digits; it is kept apart and not part of the cleaned number. "-" is never an
//   extension mark: "030 1234-567" is the complete number 0301234567.
// - A label just before the number ("Fax:", "Tel./Fax", "Mobile") sets its kind.
//
// Pure logic: no COM, no windows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/pnr/country_codes.h"

namespace TolvoPNR {

struct ParseOptions {
    // National numbers are read as numbers of this country; with none, only numbers
    // written with an international prefix are found.
    const Country* defaultCountry = nullptr;
    size_t minDigits = 6;   // digits as written, extension not counted
    size_t maxDigits = 15;  // digits of the international form (E.164)
};

struct FoundNumber {
    size_t start = 0;            // span in the searched text, extension included
    size_t length = 0;
    std::wstring asFound;        // the text of that span
    std::wstring digits;         // every digit as written, prefixes included, extension not
    std::wstring national;       // national significant number
    std::wstring international;  // "+<calling code><national>": the cleaned number
    std::wstring display;        // "+49 30 123 45 67", grouped as written; " ext. 12" appended
    std::wstring extension;      // digits only; empty when none
    const Country* country = nullptr;  // the country of the number (never null in a result)
    bool writtenInternational = false; // "+" or an international prefix was written
    std::wstring label;          // "Phone", "Mobile" or "Fax"
    bool isFax = false;          // labelled as a fax number
    bool faxOnly = false;        // labelled as a fax number and not as a phone as well
};

// Every number in text, in the order found.
std::vector<FoundNumber> FindNumbers(std::wstring_view text, const ParseOptions& options);

// The first number in text, if any: what the engine's parse gives as its first entry.
std::optional<FoundNumber> ParseNumber(std::wstring_view text, const ParseOptions& options);

// The cleaned form of one number text with country as the default for a national number
// (a key, name or calling code as FindCountry takes it; empty or unknown: no default).
// Empty when the text holds no number. Retrying with a default calling code in front
// ("+49" followed by the number) is up to the caller; the trunk "0" that such a retry
// leaves after the calling code is dropped here.
std::wstring CleanNumber(std::wstring_view number, std::wstring_view country);

}  // namespace TolvoPNR
