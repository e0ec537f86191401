// What the highlight-settings window offers and what it hands back: the countries of
// the phone-number engine's table, the one to select first, and the outcome of OK or
// Cancel. Pure logic: no COM, no windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace outside {

struct CountryChoice {
    std::wstring key;    // the engine's key, upper case
    std::wstring label;  // "Germany (+49)"
};

// Every country of the engine, ordered by name as the list shows them.
std::vector<CountryChoice> country_choices();

// The position of the country with that key (without regard to case); none when unknown.
std::optional<size_t> find_choice(const std::vector<CountryChoice>& choices, std::wstring_view key);

struct HighlightOutcome {
    std::wstring result;   // "Ok" or "Cancel"
    std::wstring country;  // the key handed back as SelectedCountry
    bool highlight;
};

// OK with the entry at `selected`; Cancel keeps what the window was opened with.
HighlightOutcome confirmed(const std::vector<CountryChoice>& choices, size_t selected, bool highlight);
HighlightOutcome cancelled(std::wstring_view current_country, bool highlight);

}  // namespace outside
