/*
 * Answers look-ups over the shared store without keeping any state of its own. Entry IDs are
 * looked up in the whole store first, and the owning folder's store ID then decides whether the
 * result belongs to the open store the caller meant. Folder contents come back as shared records,
 * while stores and folders come back as plain pointers to the store's records.
 */
#include "sim/mapi/library_view.h"

#include <algorithm>

namespace sim::mapi {
namespace {

using sim::outlook::equal_no_case;
using sim::outlook::Value;

// A null store_id means the default store, while an empty string is looked up like any other ID.
// An unknown store and a closed one both give null.
const StoreRecord* wanted_store(Store& store, const std::wstring* store_id) {
    const StoreRecord* s = store_id ? store.store(*store_id) : store.default_store();
    return s && s->open ? s : nullptr;
}

// Orders two values of one property: dates and numbers by value, text without case.
int compare(const Value& a, const Value& b) {
    if (a.kind == Value::Kind::Date && b.kind == Value::Kind::Date) return a.date < b.date ? -1 : a.date > b.date;
    if (a.kind == Value::Kind::Number && b.kind == Value::Kind::Number)
        return a.number < b.number ? -1 : a.number > b.number;
    // Values of different kinds, and kinds not tested above, fall through to the comparison of
    // their text members.
    if (a.kind == Value::Kind::Flag && b.kind == Value::Kind::Flag) return int(a.flag) - int(b.flag);
    const std::wstring x = sim::outlook::upper(a.text), y = sim::outlook::upper(b.text);
    return x.compare(y) < 0 ? -1 : x.compare(y) > 0;
}

}  // namespace

std::vector<const StoreRecord*> open_stores(const Store& store) {
    std::vector<const StoreRecord*> out;
    for (const auto& s : store.stores())
        if (s.open) out.push_back(&s);
    return out;
}

std::shared_ptr<ItemRecord> find_message(Store& store, const std::wstring& entry_id, const std::wstring* store_id) {
    const StoreRecord* s = wanted_store(store, store_id);
    auto item = store.item(entry_id);
    // The item's folder links it to a store, so an item whose folder cannot be found gives null
    // even though the item exists.
    if (!s || !item) return nullptr;
    const FolderRecord* folder = store.folder(item->folder_id);
    return folder && folder->store_id == s->store_id ? item : nullptr;
}

const FolderRecord* find_folder(Store& store, const std::wstring& entry_id, const std::wstring* store_id) {
    const StoreRecord* s = wanted_store(store, store_id);
    const FolderRecord* folder = store.folder(entry_id);
    return s && folder && folder->store_id == s->store_id ? folder : nullptr;
}

std::wstring store_id_of(Store& store, const ItemRecord& item) {
    const FolderRecord* folder = store.folder(item.folder_id);
    return folder ? folder->store_id : L"";
}

std::vector<std::shared_ptr<ItemRecord>> folder_items(const Store& store, const std::wstring& folder_id,
                                                      const std::optional<std::wstring>& sort_property,
                                                      bool descending) {
    auto items = store.items_in(folder_id);
    if (!sort_property) return items;
    // Each item's value is read once, not at every comparison.
    std::vector<std::pair<Value, std::shared_ptr<ItemRecord>>> keyed;
    keyed.reserve(items.size());
    // std::move is only a cast here: item is emptied inside emplace_back, after get has read the
    // value through it.
    for (auto& item : items) keyed.emplace_back(item->get(*sort_property), std::move(item));
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        const int c = compare(a.first, b.first);
        // Descending swaps the test instead of reversing the result, so equal values keep filing
        // order both ways. Values 2a, 1, 2b become 1, 2a, 2b ascending and 2a, 2b, 1 descending.
        return descending ? c > 0 : c < 0;
    });
    items.clear();
    for (auto& k : keyed) items.push_back(std::move(k.second));
    return items;
}

std::wstring smtp_address(const Contact& entry) {
    if (equal_no_case(entry.address_type, L"SMTP")) return entry.address;
    // The first key with non-empty text wins; a key that is present but empty does not end the
    // search.
    for (const wchar_t* key : {L"SMTPAddress", L"0x39FE001E", L"0x39FE001F"}) {
        auto it = entry.fields.find(key);
        if (it != entry.fields.end() && !it->second.text.empty()) return it->second.text;
    }
    return L"";
}

std::wstring contact_city(const ItemRecord& contact) {
    for (const wchar_t* name : {L"MailingAddressCity", L"BusinessAddressCity", L"HomeAddressCity"}) {
        std::wstring city = contact.text(name);
        if (!city.empty()) return city;
    }
    return L"";
}

std::shared_ptr<ItemRecord> member_list(const Store& store, const ListMember& member) {
    if (member.list_entry_id.empty()) return nullptr;
    auto list = store.item(member.list_entry_id);
    // An ID that finds an item of another kind also gives null, so callers can read members
    // without testing the kind.
    return list && list->kind == sim::outlook::ItemKind::DistList ? list : nullptr;
}

std::vector<AddressListInfo> address_lists(Store& store) {
    std::vector<AddressListInfo> out;
    for (const StoreRecord* s : open_stores(store)) {
        // An explicit stack walks the folder tree from the root, each parent before its children.
        std::vector<std::wstring> pending{s->root_id};
        while (!pending.empty()) {
            const std::wstring id = pending.back();
            pending.pop_back();
            auto children = store.subfolders(id);
            // Children are pushed last to first so that they pop in the store's order. If A holds
            // A1 and B follows A, the walk gives A, A1, B. They are pushed before the folder
            // itself is tested, so contact folders below other kinds of folder are found too.
            for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back((*it)->entry_id);
            const FolderRecord* f = store.folder(id);
            if (f && f->default_item_type == 2 && !f->address_list_id.empty())
                out.push_back({f->name, f->address_list_id, f->entry_id});
        }
    }
    return out;
}

}  // namespace sim::mapi
