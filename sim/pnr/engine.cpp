/*
 * Turns a parse request into a list of numbers: HTML is first reduced to text, the number search
 * runs, and the list is then trimmed. Duplicates go before the limit is applied, so the limit
 * counts distinct numbers. Separate helpers map a found number to its caption key, check a
 * language code and settle on a country by falling through from location to locale.
 */
#include "sim/pnr/engine.h"

#include <algorithm>

#include "sim/pnr/html_text.h"

namespace TolvoPNR {

std::vector<FoundNumber> ParseText(const ParseRequest& request) {
    ParseOptions options;
    options.defaultCountry = FindCountry(request.country);
    std::vector<FoundNumber> found;
    if (request.html) found = FindNumbers(HtmlToText(request.text), options);
    else found = FindNumbers(request.text, options);

    if (request.uniqueNumbers) {
        std::vector<FoundNumber> unique;
        for (auto& number : found) {
            // Compares the international form without the extension, so one number written with
            // two extensions counts as a repeat and its first occurrence stays.
            const bool seen = std::any_of(unique.begin(), unique.end(), [&](const FoundNumber& u) {
                return u.international == number.international;
            });
            if (!seen) unique.push_back(std::move(number));
        }
        found = std::move(unique);
    }
    if (request.maxNumbers && found.size() > request.maxNumbers) found.resize(request.maxNumbers);
    return found;
}

std::wstring CaptionKey(const FoundNumber& number) {
    if (number.isFax) return L"LNGFAX";
    if (number.label == L"Mobile") return L"LNGMOBILE";
    return L"LNGPHONE";
}

bool IsEngineLanguage(std::wstring_view code) {
    return code.size() == 2 && (code[0] == L'e' || code[0] == L'E') && (code[1] == L'n' || code[1] == L'N');
}

const Country* ChooseCurrentCountry(std::wstring_view locationKey, std::wstring_view localeKey) {
    if (const Country* c = FindCountryByKey(locationKey)) return c;
    if (const Country* c = FindCountryByKey(localeKey)) return c;
    return FindCountryByKey(L"US");
}

}  // namespace TolvoPNR
