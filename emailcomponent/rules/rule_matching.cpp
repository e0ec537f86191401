/*
 * Decides text comparisons and rule matches on plain values, with filter results supplied through
 * a callback. The two negative match types are exact negations of the positive ones, which also
 * settles their answers for missing texts.
 */
#include "emailcomponent/rules/rule_matching.h"

#include "emailcomponent/rules/rule_record.h"

namespace tec::rules {

namespace {

// A counted string can carry nulls inside its length; cutting at the first makes "abc", null,
// "def" compare as "abc".
std::wstring_view up_to_null(std::wstring_view text) {
    const size_t end = text.find(L'\0');
    return end == std::wstring_view::npos ? text : text.substr(0, end);
}

bool equal(std::optional<std::wstring_view> text, std::optional<std::wstring_view> pattern) {
    if (!text || !pattern) return !text && !pattern;
    return up_to_null(*text) == up_to_null(*pattern);
}

// A missing or empty pattern is contained in nothing, although find would report an empty one at
// position 0. NotContains therefore holds for such a pattern, whatever the text is.
bool contains(std::optional<std::wstring_view> text, std::optional<std::wstring_view> pattern) {
    const std::wstring_view p = pattern ? up_to_null(*pattern) : std::wstring_view();
    if (p.empty()) return false;
    const std::wstring_view t = text ? up_to_null(*text) : std::wstring_view();
    return t.find(p) != std::wstring_view::npos;
}

}  // namespace

bool TextFilterMet(long match_type, std::optional<std::wstring_view> text, std::optional<std::wstring_view> pattern) {
    switch (match_type) {
        case kFilterMatchEqual:
            return equal(text, pattern);
        case kFilterMatchNotEqual:
            return !equal(text, pattern);
        case kFilterMatchContains:
            return contains(text, pattern);
        case kFilterMatchNotContains:
            return !contains(text, pattern);
        default:
            return false;
    }
}

bool RuleMatches(long matching_type, long filter_count, const std::function<FilterOutcome(long)>& filter) {
    if (matching_type == kMatchingAnyOfFilters) {
        for (long i = 1; i <= filter_count; ++i)
            if (filter(i) == FilterOutcome::Met) return true;
        return false;
    }
    if (matching_type != kMatchingAllFilters) return false;
    // Only NotMet clears the result, so a skipped filter neither helps nor blocks the match.
    bool all_met = true;
    for (long i = 1; i <= filter_count; ++i)
        if (filter(i) == FilterOutcome::NotMet) all_met = false;
    return all_met;
}

}  // namespace tec::rules
