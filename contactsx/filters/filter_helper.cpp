/*
 * Splits a filter text into conditions with one shared grammar and tests field values against
 * them. The conditions are gathered in a local list that replaces the current one only after the
 * last check, so a refused text changes nothing.
 */
#include "contactsx/filters/filter_helper.h"

#include <new>

namespace Utils {

namespace {

const TolvoPNRImpl::RegExp& FilterGrammar() {
    static const TolvoPNRImpl::RegExp grammar = [] {
        TolvoPNRImpl::RegExp expression;
        // [COUNTRY] <> "DE" gives the groups COUNTRY, <> and DE. The grammar is case-sensitive,
        // while the quoted patterns are compiled without regard to case.
        expression.Compile(L"\\s*\\[([a-zA-Z]+)\\]\\s*(=|\\!=|<>)\\s*\"(.+?)\"\\s*;*?", true);
        return expression;
    }();
    return grammar;
}

}  // namespace

bool TFilterHelper::ParseFilter(const std::wstring& text) {
    Conditions parsed;
    bool failed = false;
    const bool engine_ok = FilterGrammar().ForEachMatch(text, [&](const TolvoPNRImpl::RegExp::Groups& groups) {
        if (groups.size() != 4 || groups[1].empty() || groups[3].empty()) {
            failed = true;
            return false;
        }
        TolvoPNRImpl::RegExp pattern;
        if (!pattern.Compile(groups[3])) {
            failed = true;
            return false;
        }
        auto* condition = new (std::nothrow) Condition(std::make_tuple(groups[1], groups[2] == L"=", pattern));
        if (!condition) {
            failed = true;
            return false;
        }
        parsed.emplace_back(condition);
        return true;
    });
    if (failed || !engine_ok) return false;
    // Empty text clears the filter; text without a single condition is refused.
    if (!text.empty() && parsed.empty()) return false;
    filter_text_ = text;
    conditions_ = std::move(parsed);
    return true;
}

bool TFilterHelper::MatchesFilter(const std::wstring& field, const std::wstring& value) const {
    for (const auto& condition : conditions_) {
        const auto& [name, equal, pattern] = condition->value();
        if (name != field) continue;
        // With != the pattern must not be found: for != "DE" the value "DE" gives true against
        // false and fails.
        if (pattern.Search(value) != equal) return false;
    }
    return true;
}

}  // namespace Utils
