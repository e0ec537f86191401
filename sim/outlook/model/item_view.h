// What an Items collection shows of a folder: its items restricted, sorted and, when
// recurrences are included, with every occurrence of a series as an item of its own.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/outlook/model/filter.h"
#include "sim/outlook/model/store.h"

namespace sim::outlook {

struct ItemView {
    std::shared_ptr<ItemRecord> record;
    // The times of one occurrence of a recurring series; empty for the series itself.
    std::optional<OleDate> start;
    std::optional<OleDate> end;

    // The record's property, with Start, End and IsRecurring as the occurrence has them.
    Value get(const std::wstring& name) const;
    Filter::Lookup lookup() const {
        return [this](const std::wstring& name) { return get(name); };
    }
};

struct ViewOptions {
    std::wstring sort_property;  // "" keeps the folder's order
    bool descending = false;
    // Occurrences are expanded only when the view is also sorted by Start, as in Outlook.
    bool include_recurrences = false;
    std::vector<Filter> restrictions;  // each one must match
};

std::vector<ItemView> build_view(const std::vector<std::shared_ptr<ItemRecord>>& items, const ViewOptions& options);

// "[Start]" and "Start" name the same property.
std::wstring bare_property_name(std::wstring_view name);

}  // namespace sim::outlook
