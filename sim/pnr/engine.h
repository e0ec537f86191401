// What both faces of the engine do with a parse request, a language code and the
// user's location, on top of the number rules of number_parser.h.
//
// Pure logic: no COM, no windows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sim/pnr/country_codes.h"
#include "sim/pnr/number_parser.h"

namespace TolvoPNR {

struct ParseRequest {
    std::wstring_view text;
    // A key, an English or common name or a calling code (FindCountry); national numbers
    // are read as numbers of that country. Empty or unknown: no default country.
    std::wstring_view country;
    bool html = false;          // text is HTML: HtmlToText first
    size_t maxNumbers = 0;      // at most that many numbers; 0: no limit
    bool uniqueNumbers = false; // a number found again (same cleaned text) is left out
};

// The numbers of a request, in text order; spans refer to the text searched (the
// readable text when html is set).
std::vector<FoundNumber> ParseText(const ParseRequest& request);

// The language key of a number's kind: "LNGPHONE", "LNGMOBILE" or "LNGFAX" (keys of the
// suite's language table).
std::wstring CaptionKey(const FoundNumber& number);

// Whether the engine has a language object for code: English only, as "en" in any case.
bool IsEngineLanguage(std::wstring_view code);

// The user's country: the country of the user's location (an ISO 3166 code, as the
// system gives it), else the country of the user's locale, else the United States, the
// country of the settings' own defaults ("US", prefix 1). Never null.
const Country* ChooseCurrentCountry(std::wstring_view locationKey, std::wstring_view localeKey);

}  // namespace TolvoPNR
