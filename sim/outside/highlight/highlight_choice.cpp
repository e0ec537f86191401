/*
 * Turns the engine's country table into a sorted list, finds an entry by key and packs the answer
 * of OK or Cancel. Positions refer to the vector country_choices returned, so callers must keep
 * its order.
 */
#include "sim/outside/highlight/highlight_choice.h"

#include <algorithm>
#include <cwctype>

#include "sim/pnr/country_codes.h"

namespace outside {
namespace {

bool same_key(std::wstring_view a, std::wstring_view b) {
    // The size test comes first because std::equal with three iterators would read past a shorter
    // b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towupper(x) == std::towupper(y);
           });
}

}  // namespace

std::vector<CountryChoice> country_choices() {
    std::vector<CountryChoice> choices;
    for (const auto& country : TolvoPNR::AllCountries())
        choices.push_back({country.key, std::wstring(country.name) + L" (+" + country.DiallingPrefix() + L")"});
    // Labels compare by character code, not by locale, so accented initials follow Z.
    std::stable_sort(choices.begin(), choices.end(),
                     [](const CountryChoice& a, const CountryChoice& b) { return a.label < b.label; });
    return choices;
}

std::optional<size_t> find_choice(const std::vector<CountryChoice>& choices, std::wstring_view key) {
    for (size_t i = 0; i < choices.size(); ++i)
        if (same_key(choices[i].key, key)) return i;
    return std::nullopt;
}

HighlightOutcome confirmed(const std::vector<CountryChoice>& choices, size_t selected, bool highlight) {
    // at() throws std::out_of_range for a bad position.
    return {L"Ok", choices.at(selected).key, highlight};
}

HighlightOutcome cancelled(std::wstring_view current_country, bool highlight) {
    return {L"Cancel", std::wstring(current_country), highlight};
}

}  // namespace outside
