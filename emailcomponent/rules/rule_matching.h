// How a rule's filters decide whether it matches an event, and how a text filter
// compares. No COM, no windows; callable on any thread.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace tec::rules {

// A text filter's comparison of the event's text with the pattern (both up to a first
// null character; nullopt is a text that was never set). Equal: same code units and
// length, and a missing text equals only a missing pattern; NotEqual: not Equal;
// Contains: the pattern is a non-empty run of the text; NotContains: not Contains. Any
// other match type never holds.
bool TextFilterMet(long match_type, std::optional<std::wstring_view> text, std::optional<std::wstring_view> pattern);

// What one filter of a rule gave: an item that could not be read is skipped (neither met
// nor not met); an evaluation error counts as not met.
enum class FilterOutcome { Skipped, Met, NotMet };

// Whether a rule with filter_count filters matches: all-filters evaluates every filter
// and matches when none was not met (so also without filters); any-of stops at the first
// met filter (and never matches without one); any other matching type never matches.
// filter(i) is asked for i = 1 .. filter_count, in order, as far as the rule needs.
bool RuleMatches(long matching_type, long filter_count, const std::function<FilterOutcome(long)>& filter);

}  // namespace tec::rules
