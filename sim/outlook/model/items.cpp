/*
 * Answers late-bound calls on the items of one folder. The object holds the folder's id, its view
 * options and its cursors but no rows; calls that need rows build them afresh from the store, so
 * an index refers to the order at that moment. Find and FindNext share find_from and its saved
 * position, while Restrict passes a copy of the options with one more filter to a new collection.
 */
#include "sim/outlook/model/items.h"

#include "OutlookSim.h"
#include "sim/outlook/model/application.h"
#include "sim/outlook/model/folder.h"
#include "sim/outlook/model/item.h"

namespace sim::outlook {

CItems::CItems(CApplication& app, std::wstring folder_id, ViewOptions options)
    : ModelEventSource(&app, DIID__Items, &CLSID_Items), folder_id_(std::move(folder_id)), options_(std::move(options)) {
    events_ = add_connection_point(DIID_ItemsEvents);
    app.add_live_items(this);
}

// Takes back the bare pointer the constructor registered, which holds no reference and must not
// outlive this object.
void CItems::final_release() { app().remove_live_items(this); }

void CItems::fire(DISPID id, IDispatch* item) {
    // A sink may release the last outside reference to this collection, so one is held here until
    // the event has gone out.
    ComPtr<IDispatch> keep(dispatch());
    if (id == 0xF003) events_->fire(id);
    else events_->fire(id, {Variant(item)});
}

ComPtr<IDispatch> CItems::parent() {
    auto f = app().folder_object(folder_id_);
    return f ? ComPtr<IDispatch>(f->dispatch()) : nullptr;
}

std::vector<ItemView> CItems::view() const { return build_view(app().store().items_in(folder_id_), options_); }

ComPtr<IDispatch> CItems::object_at(const std::vector<ItemView>& items, size_t index) const {
    const ItemView& v = items[index];
    // build_view sets start and end together, so testing start is enough. An occurrence gets a new
    // object carrying its own times on each request; other rows go through the application's
    // item_object.
    if (v.start) return ComPtr<IDispatch>(make_object<CItem>(app(), v.record, v.start, v.end)->dispatch());
    return ComPtr<IDispatch>(app().item_object(v.record)->dispatch());
}

// Needs find_filter_ to be set, which both callers ensure. The saved position is one past the
// match: a hit at row 2 stores 3, where FindNext resumes. Finding nothing is a success that
// returns Nothing and parks the position at the end.
HRESULT CItems::find_from(size_t start, Variant& result) {
    const auto items = view();
    for (size_t i = start; i < items.size(); ++i)
        if (find_filter_->matches(items[i].lookup())) {
            find_position_ = i + 1;
            result = object_variant(object_at(items, i).get());
            return S_OK;
        }
    find_position_ = items.size();
    result = object_variant(nullptr);
    return S_OK;
}

HRESULT CItems::member(DispatchCall& call, Variant& result) {
    // The branches for Count and Add look the folder up again and use it without a null test,
    // relying on this one.
    if (!app().store().folder(folder_id_)) return fail(kObjectGone, L"The folder is gone");
    if (call.is(L"Count")) {
        // Without a restriction or occurrences, the count is the folder's, as Outlook keeps it.
        const bool whole_folder = options_.restrictions.empty() && !options_.include_recurrences;
        result = Variant(static_cast<long>(whole_folder ? app().store().folder(folder_id_)->item_ids.size()
                                                        : view().size()));
    } else if (call.is(L"Item")) {
        const auto items = view();
        const VARIANT* index = call.arg(0);
        if (!index) return DISP_E_PARAMNOTOPTIONAL;
        if (V_VT(index) == VT_BSTR) {
            // Outlook's text index: the item whose Subject is the text.
            const std::wstring subject = kit::com::to_wstring(V_BSTR(index));
            for (size_t i = 0; i < items.size(); ++i)
                if (equal_no_case(items[i].get(L"Subject").text, subject)) {
                    result = object_variant(object_at(items, i).get());
                    return S_OK;
                }
            return fail(kNotFound, L"No item has that subject");
        }
        auto n = call.number(0);
        if (!n) return DISP_E_TYPEMISMATCH;
        // Zero must be refused by the first test: it would pass the upper bound, and the
        // subtraction below would then wrap to a huge index.
        if (*n < 1 || static_cast<size_t>(*n) > items.size()) return fail(DISP_E_BADINDEX, L"Index out of range");
        result = object_variant(object_at(items, static_cast<size_t>(*n - 1)).get());
    } else if (call.is(L"_NewEnum")) {
        const auto items = view();
        std::vector<Variant> values;
        // The objects are all made up front, so the enumerator walks the rows as they were when it
        // was requested.
        for (size_t i = 0; i < items.size(); ++i) values.emplace_back(object_at(items, i).get());
        ComPtr<IUnknown> e;
        HRESULT hr = kit::com::new_variant_enum(std::move(values), e.put());
        if (FAILED(hr)) return hr;
        result = Variant(e.get());
    } else if (call.is(L"Add")) {
        const FolderRecord* f = app().store().folder(folder_id_);
        long type = call.number(0).value_or(f->default_item_type);
        auto item = app().new_item(kind_of_item_type(type));
        item->record()->folder_id = folder_id_;
        result = object_variant(item->dispatch());
    } else if (call.is(L"GetFirst") || call.is(L"GetNext")) {
        const auto items = view();
        if (call.is(L"GetFirst")) next_position_ = 0;
        // The position starts at 0, so GetNext without GetFirst gives the first row. With two rows
        // it stops at 2 and further calls return Nothing.
        if (next_position_ >= items.size()) {
            result = object_variant(nullptr);
        } else {
            result = object_variant(object_at(items, next_position_++).get());
        }
    } else if (call.is(L"Find")) {
        try {
            find_filter_ = Filter::parse(call.text(0).value_or(L""), app().settings().date_order);
        } catch (const FilterError& e) {
            // A failed parse leaves the previous filter in place; clearing it makes a later
            // FindNext fail instead of resuming the old search.
            find_filter_.reset();
            return fail(E_INVALIDARG, L"Cannot parse the condition: " + std::wstring(e.what(), e.what() + strlen(e.what())));
        }
        return find_from(0, result);
    } else if (call.is(L"FindNext")) {
        if (!find_filter_) return fail(E_FAIL, L"FindNext without Find");
        return find_from(find_position_, result);
    } else if (call.is(L"Restrict")) {
        // Working on a copy leaves this collection unrestricted. The new one inherits the sort
        // order and earlier filters, so chained restrictions narrow further, and its cursors start
        // at 0.
        ViewOptions restricted = options_;
        try {
            restricted.restrictions.push_back(Filter::parse(call.text(0).value_or(L""), app().settings().date_order));
        } catch (const FilterError& e) {
            return fail(E_INVALIDARG, L"Cannot parse the condition: " + std::wstring(e.what(), e.what() + strlen(e.what())));
        }
        auto items = make_object<CItems>(app(), folder_id_, std::move(restricted));
        result = object_variant(items->dispatch());
    } else if (call.is(L"Sort")) {
        options_.sort_property = bare_property_name(call.text(0).value_or(L""));
        options_.descending = call.flag(1).value_or(false);
    } else if (call.is(L"IncludeRecurrences")) {
        if (call.is_put()) {
            auto v = call.value_flag();
            if (!v) return DISP_E_TYPEMISMATCH;
            // Only stored here and read when rows are next built, so it may be set before or after
            // Sort.
            options_.include_recurrences = *v;
        } else {
            result = Variant(options_.include_recurrences);
        }
    } else if (call.is(L"Remove")) {
        const auto items = view();
        auto n = call.number(0);
        if (!n || *n < 1 || static_cast<size_t>(*n) > items.size()) return fail(DISP_E_BADINDEX, L"Index out of range");
        app().store().remove_item(items[static_cast<size_t>(*n - 1)].record->entry_id);
    } else {
        return DISP_E_MEMBERNOTFOUND;
    }
    return S_OK;
}

}  // namespace sim::outlook
