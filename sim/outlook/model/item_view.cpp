/*
 * Turns a folder's records into the rows a collection shows. build_view expands series into
 * occurrences, drops the rows a filter rejects and then sorts, in that order, so filters and sort
 * keys see each occurrence's own times. Both read a row through ItemView::get, which puts the
 * occurrence's times before the record's.
 */
#include "sim/outlook/model/item_view.h"

#include <algorithm>
#include <cmath>

namespace sim::outlook {
namespace {

// -1, 0 or 1 as a comes before, with or after b.
int order(const Value& a, const Value& b) {
    auto three = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    // Values of different kinds rank by the kind's number, so a mix of kinds still has the one
    // consistent order the sort needs.
    if (a.kind != b.kind) return three(static_cast<int>(a.kind), static_cast<int>(b.kind));
    switch (a.kind) {
        // Days become whole seconds, so rounding noise cannot separate two equal times: 0.5 and
        // 0.5000001 both give 43200.
        case Value::Kind::Date: return three(std::llround(a.date * 86400.0), std::llround(b.date * 86400.0));
        case Value::Kind::Number: return three(a.number, b.number);
        case Value::Kind::Flag: return three(a.flag, b.flag);
        default: return three(upper(a.text), upper(b.text));
    }
}

}  // namespace

Value ItemView::get(const std::wstring& name) const {
    if (start && equal_no_case(name, L"Start")) return Value::of_date(*start);
    if (end && equal_no_case(name, L"End")) return Value::of_date(*end);
    if (equal_no_case(name, L"IsRecurring")) return Value::of_flag(record->recurrence.has_value());
    return record->get(name);
}

std::wstring bare_property_name(std::wstring_view name) {
    while (!name.empty() && (name.front() == L'[' || name.front() == L' ')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == L']' || name.back() == L' ')) name.remove_suffix(1);
    return std::wstring(name);
}

std::vector<ItemView> build_view(const std::vector<std::shared_ptr<ItemRecord>>& items, const ViewOptions& options) {
    const bool expand = options.include_recurrences && equal_no_case(options.sort_property, L"Start");
    std::vector<ItemView> all;
    for (const auto& record : items) {
        if (expand && record->recurrence) {
            const OleDate s = record->get(L"Start").date;
            const OleDate e = record->get(L"End").date;
            // The first occurrence has the record's own times: with an interval of 7 and a count
            // of 3, the shifts are 0, 7 and 14 days.
            for (long k = 0; k < record->recurrence->count; ++k) {
                const double shift = static_cast<double>(k * record->recurrence->interval_days);
                all.push_back({record, s + shift, e + shift});
            }
        } else {
            all.push_back({record, std::nullopt, std::nullopt});
        }
    }
    std::vector<ItemView> out;
    for (auto& view : all) {
        bool keep = true;
        for (const auto& filter : options.restrictions) keep = keep && filter.matches(view.lookup());
        if (keep) out.push_back(std::move(view));
    }
    if (!options.sort_property.empty()) {
        const std::wstring property = options.sort_property;
        std::stable_sort(out.begin(), out.end(), [&](const ItemView& a, const ItemView& b) {
            int c = order(a.get(property), b.get(property));
            // Descending swaps the test instead of reversing the result, so equal rows keep the
            // folder's order either way.
            return options.descending ? c > 0 : c < 0;
        });
    }
    return out;
}

}  // namespace sim::outlook
