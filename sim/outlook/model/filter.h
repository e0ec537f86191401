// The filter strings of Items.Find and Items.Restrict, parsed once and evaluated per item.
//
// Grammar: comparisons `[Property] op value` with op one of = <> < > <= >=, joined by
// `and`, `or`, `not` (any letter case) and parentheses. A value is a double- or single-
// quoted text ("" doubles a quote), a #date# or a bare word or number; a date may stand
// inside the quotes ("#12/20/2009 23:59#"). Whitespace may appear anywhere between tokens.
//
// Comparison follows the property's kind: dates at minute precision, written as the
// user's locale writes short dates (the order given to parse) or ISO year-month-day;
// numbers, flags, and text without regard to letter case.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "sim/outlook/model/value.h"

namespace sim::outlook {

class FilterError : public std::runtime_error {
public:
    FilterError(const std::string& what, size_t position) : std::runtime_error(what), position_(position) {}
    size_t position() const noexcept { return position_; }

private:
    size_t position_;
};

class Filter {
public:
    using Lookup = std::function<Value(const std::wstring& property)>;

    // Throws FilterError for a text that is not a filter.
    static Filter parse(std::wstring_view text, DateOrder dates = DateOrder::MonthDayYear);

    // Whether an item whose properties `lookup` reads matches. A value that does not read
    // as the property's kind does not match (and a date filter on a text fails to match).
    bool matches(const Lookup& lookup) const;

    struct Node;

private:
    Filter(std::shared_ptr<const Node> root, DateOrder dates) : root_(std::move(root)), dates_(dates) {}
    std::shared_ptr<const Node> root_;
    DateOrder dates_;
};

}  // namespace sim::outlook
