/*
 * Turns store records into rows of text: a label comes first, and the meaning of each later field
 * follows from its position, so absent data is mostly written as an empty field. The item and
 * folder descriptions read the records directly and go back to the store for paths, subfolders and
 * the names of linked items. The folder lookup at the end works the other way, from a text to a
 * record. The store is passed as non-const because its folder lookups are non-const members; the
 * functions here assign nothing to it.
 */
#include "sim/outlook/model/store_report.h"

#include <cwchar>

namespace sim::outlook {
namespace {

// An empty index drops its column instead of leaving it blank: a sender-field row has three
// fields, a recipient-field row four, such as "recipient-field", "2", name, value.
void field_rows(std::vector<ReportRow>& rows, const wchar_t* kind, const std::wstring& index, const PropertyMap& fields) {
    for (const auto& [name, value] : fields) {
        ReportRow row{kind};
        if (!index.empty()) row.push_back(index);
        row.push_back(name);
        row.push_back(value_text(value));
        rows.push_back(std::move(row));
    }
}

// The name a link shows: the linked item's full name, else its subject.
std::wstring linked_name(const Store& store, const std::wstring& entry_id) {
    auto linked = store.item(entry_id);
    // An ID that finds no item gives an empty name; the link row is still written with its ID.
    if (!linked) return L"";
    std::wstring name = linked->text(L"FullName");
    return name.empty() ? linked->text(L"Subject") : name;
}

// Writes the parent before its children and goes depth first: a folder holding A (which holds A1)
// and then B gives folder, A, A1, B.
void folder_rows(Store& store, const FolderRecord& folder, std::vector<ReportRow>& rows) {
    rows.push_back({L"folder", folder.entry_id, folder.store_id, store.folder_path(folder),
                    std::to_wstring(folder.default_item_type), folder_role_name(folder.role),
                    std::to_wstring(folder.item_ids.size()), folder.address_list_id});
    for (FolderRecord* child : store.subfolders(folder.entry_id)) folder_rows(store, *child, rows);
}

}  // namespace

std::wstring value_text(const Value& value) {
    switch (value.kind) {
        case Value::Kind::Text: return value.text;
        case Value::Kind::Number: return std::to_wstring(value.number);
        case Value::Kind::Flag: return value.flag ? L"true" : L"false";
        case Value::Kind::Date: return format_date(value.date);
        // An empty value and an empty text both come out as "". Property rows carry
        // value_kind_text beside the value, which tells them apart.
        case Value::Kind::Empty: break;
    }
    return L"";
}

const wchar_t* value_kind_text(Value::Kind kind) {
    switch (kind) {
        case Value::Kind::Text: return L"text";
        case Value::Kind::Number: return L"number";
        case Value::Kind::Flag: return L"flag";
        case Value::Kind::Date: return L"date";
        case Value::Kind::Empty: break;
    }
    return L"empty";
}

std::vector<ReportRow> describe_item(Store& store, const ItemRecord& item) {
    std::vector<ReportRow> rows;
    // An item in no folder, or whose folder ID finds nothing, still gets a six-field row, with
    // path and store ID empty.
    const FolderRecord* folder = item.folder_id.empty() ? nullptr : store.folder(item.folder_id);
    rows.push_back({L"item", item.entry_id, item_kind_name(item.kind), std::to_wstring(class_number(item.kind)),
                    folder ? store.folder_path(*folder) : L"", folder ? folder->store_id : L""});
    // Works on a copy, so the values filled in below reach the report but not the item.
    // Overwriting by name also keeps one row per property.
    PropertyMap shown = item.properties;
    for (const wchar_t* derived : {L"MessageClass", L"Subject", L"Size"}) shown[derived] = item.get(derived);
    if (item.kind == ItemKind::Contact) shown[L"FileAs"] = item.get(L"FileAs");
    for (const auto& [name, value] : shown)
        rows.push_back({L"property", name, value_kind_text(value.kind), value_text(value)});
    // A name or an address alone is enough for a sender row; the sender's further fields are
    // listed only along with it.
    if (!item.sender.name.empty() || !item.sender.address.empty()) {
        rows.push_back({L"sender", item.sender.name, item.sender.address, item.sender.address_type});
        field_rows(rows, L"sender-field", L"", item.sender.fields);
    }
    for (size_t i = 0; i < item.recipients.size(); ++i) {
        const Recipient& r = item.recipients[i];
        // Numbers start at 1, and the same number on the recipient-field rows ties them to their
        // recipient.
        const std::wstring n = std::to_wstring(i + 1);
        rows.push_back({L"recipient", n, std::to_wstring(r.type), r.name, r.address, r.address_type});
        field_rows(rows, L"recipient-field", n, r.fields);
    }
    for (size_t i = 0; i < item.attachments.size(); ++i) {
        const Attachment& a = item.attachments[i];
        const std::wstring n = std::to_wstring(i + 1);
        // Only the length in bytes is reported, not the content.
        rows.push_back({L"attachment", n, a.file_name, std::to_wstring(a.content.size())});
        field_rows(rows, L"attachment-field", n, a.fields);
    }
    for (const UserProperty& p : item.user_properties)
        rows.push_back({L"user-property", p.name, std::to_wstring(p.type), value_text(p.value)});
    for (size_t i = 0; i < item.links.size(); ++i)
        rows.push_back({L"link", std::to_wstring(i + 1), item.links[i], linked_name(store, item.links[i])});
    for (size_t i = 0; i < item.members.size(); ++i) {
        const ListMember& m = item.members[i];
        rows.push_back({L"member", std::to_wstring(i + 1), m.name, m.address, m.address_type, m.list_entry_id});
    }
    // The count comes before the interval, the reverse of the struct's order: 5 occurrences 7 days
    // apart give "5", "7".
    if (item.recurrence)
        rows.push_back({L"recurrence", std::to_wstring(item.recurrence->count),
                        std::to_wstring(item.recurrence->interval_days)});
    return rows;
}

std::vector<ReportRow> describe_folders(Store& store) {
    std::vector<ReportRow> rows;
    // Closed stores are listed too, with "false" in the open column. A store whose root is not
    // found gets its own row and no folder rows.
    for (const StoreRecord& s : store.stores()) {
        rows.push_back({L"store", s.store_id, s.name, s.is_default ? L"true" : L"false", s.open ? L"true" : L"false",
                        s.root_id});
        if (const FolderRecord* root = store.folder(s.root_id)) folder_rows(store, *root, rows);
    }
    return rows;
}

// A role name wins over an ID or a path, and its answer is final: if the default store has no such
// folder the result is null, with no further search. Only the ID lookup uses the upper-cased text,
// so "ab12" is looked up as "AB12"; the path is passed on as given.
FolderRecord* folder_named(Store& store, std::wstring_view name) {
    if (name.empty()) return nullptr;
    if (auto role = folder_role_named(name)) return store.default_folder(*role);
    if (FolderRecord* by_id = store.folder(upper(name))) return by_id;
    return store.folder_at(name);
}

}  // namespace sim::outlook
