/*
 * Tries a phone number in several forms against the parse handed in and stops at the first one
 * accepted, so the order of the attempts decides which result wins.
 */
#include "emailcomponent/phone/number_cleaning.h"

namespace tec {

std::optional<std::wstring> CleanUpNumber(const ParseNumberFunction& parse, const std::wstring& number,
                                          const std::optional<std::wstring>& prefix, const std::wstring& country) {
    if (auto cleaned = parse(number, country)) return cleaned;
    // The number is appended unchanged: "0301234" with prefix "1" is tried as "+10301234", its
    // leading zero kept. The country stays the same.
    if (prefix && !prefix->empty()) return parse(L"+" + *prefix + number, country);
    return std::nullopt;
}

std::optional<std::wstring> CleanUpNumberForContact(const ParseNumberFunction& parse, const std::wstring& number,
                                                    const std::optional<std::wstring>& prefix,
                                                    const std::wstring& country,
                                                    const std::vector<std::wstring>& contact_countries) {
    if (auto cleaned = CleanUpNumber(parse, number, prefix, country)) return cleaned;
    for (const auto& c : contact_countries)
        if (auto cleaned = CleanUpNumber(parse, number, std::nullopt, c)) return cleaned;
    return std::nullopt;
}

}  // namespace tec
