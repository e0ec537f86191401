/*
 * Holds the simulated mailbox in memory: stores, a tree of folders and the items filed in them,
 * all addressed by generated or given entry IDs. An item lives in items_ and its ID also in its
 * folder's item_ids, while folder_order_ lists folder IDs in creation order beside folders_; code
 * that adds or removes a record must update both sides. Stores come first, then folders, then
 * items, because each ID builds on the level above. Saving, touching, moving and removing items
 * tell the observers once the records are up to date. Name tables translate kinds, roles and
 * types, and ItemRecord fills in properties that were not stored.
 */
#include "sim/outlook/model/store.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace sim::outlook {
namespace {

// One row type serves all name tables, so enum values are held as long and cast back by the
// callers.
struct Named {
    const wchar_t* name;
    long value;
};

// Compares without regard to case and returns the first match; an unknown name gives nullopt,
// which callers must tell apart from a row whose value is 0, such as "mail" in kItemTypes.
template <size_t N>
std::optional<long> find_named(const Named (&table)[N], std::wstring_view name) {
    for (const auto& row : table)
        if (equal_no_case(row.name, name)) return row.value;
    return std::nullopt;
}

const Named kItemKinds[] = {
    {L"mail", static_cast<long>(ItemKind::Mail)},
    {L"contact", static_cast<long>(ItemKind::Contact)},
    {L"distlist", static_cast<long>(ItemKind::DistList)},
    {L"appointment", static_cast<long>(ItemKind::Appointment)},
    {L"meetingrequest", static_cast<long>(ItemKind::MeetingRequest)},
    {L"journal", static_cast<long>(ItemKind::Journal)},
    {L"task", static_cast<long>(ItemKind::Task)},
    {L"post", static_cast<long>(ItemKind::Post)},
};

// The numbers must equal the FolderRole values, as both lookups cast between them.
// GetDefaultFolder casts its argument the same way, so 6 finds the folder whose role is named
// "inbox".
const Named kRoles[] = {
    {L"deleted", 3}, {L"outbox", 4}, {L"sent", 5}, {L"inbox", 6}, {L"calendar", 9}, {L"contacts", 10},
    {L"journal", 11}, {L"notes", 12}, {L"tasks", 13}, {L"drafts", 16},
};

const Named kItemTypes[] = {
    {L"mail", 0}, {L"appointment", 1}, {L"contact", 2}, {L"task", 3}, {L"journal", 4}, {L"note", 5}, {L"post", 6},
};

struct KindRow {
    const wchar_t* name;
    Value::Kind kind;
};

// Only properties that are not text need a row. The kind decides what ItemRecord::get returns for
// a property that is neither stored nor derived, so a numeric property without a row would read as
// empty text.
const KindRow kPropertyKinds[] = {
    {L"Size", Value::Kind::Number},           {L"BodyFormat", Value::Kind::Number},
    {L"BusyStatus", Value::Kind::Number},     {L"Duration", Value::Kind::Number},
    {L"Gender", Value::Kind::Number},         {L"Importance", Value::Kind::Number},
    {L"CreationTime", Value::Kind::Date},     {L"LastModificationTime", Value::Kind::Date},
    {L"Start", Value::Kind::Date},            {L"End", Value::Kind::Date},
    {L"SentOn", Value::Kind::Date},           {L"ReceivedTime", Value::Kind::Date},
    {L"DueDate", Value::Kind::Date},          {L"Sent", Value::Kind::Flag},
    {L"AllDayEvent", Value::Kind::Flag},      {L"UnRead", Value::Kind::Flag},
};

// Fixed parts of the generated IDs, so that they read like MAPI entry IDs.
const wchar_t kStoreIdPrefix[] = L"0000000038A1BB1005E5101AA1BB08002B2A56C20000";
const wchar_t kAddressListPrefix[] = L"00000000FE42AA0A18C71A10E88508002B2B6A0000000000";

}  // namespace

// The switch has no default, which lets a compiler warn when a new ItemKind is not handled; 0 is
// left for values outside the enum.
long class_number(ItemKind kind) {
    switch (kind) {
        case ItemKind::Mail: return 43;
        case ItemKind::Contact: return 40;
        case ItemKind::DistList: return 69;
        case ItemKind::Appointment: return 26;
        case ItemKind::MeetingRequest: return 53;
        case ItemKind::Journal: return 42;
        case ItemKind::Task: return 48;
        case ItemKind::Post: return 45;
    }
    return 0;
}

const wchar_t* default_message_class(ItemKind kind) {
    switch (kind) {
        case ItemKind::Mail: return L"IPM.Note";
        case ItemKind::Contact: return L"IPM.Contact";
        case ItemKind::DistList: return L"IPM.DistList";
        case ItemKind::Appointment: return L"IPM.Appointment";
        case ItemKind::MeetingRequest: return L"IPM.Schedule.Meeting.Request";
        case ItemKind::Journal: return L"IPM.Activity";
        case ItemKind::Task: return L"IPM.Task";
        case ItemKind::Post: return L"IPM.Post";
    }
    return L"IPM";
}

// The reverse of find_named. The result points into the static table or to a literal, so it needs
// no freeing and stays valid.
template <size_t N>
const wchar_t* name_of(const Named (&table)[N], long value) {
    for (const auto& row : table)
        if (row.value == value) return row.name;
    return L"";
}

const wchar_t* item_kind_name(ItemKind kind) { return name_of(kItemKinds, static_cast<long>(kind)); }
const wchar_t* folder_role_name(FolderRole role) { return name_of(kRoles, static_cast<long>(role)); }

std::optional<ItemKind> item_kind_named(std::wstring_view name) {
    auto v = find_named(kItemKinds, name);
    if (!v) return std::nullopt;
    return static_cast<ItemKind>(*v);
}

std::optional<FolderRole> folder_role_named(std::wstring_view name) {
    auto v = find_named(kRoles, name);
    if (!v) return std::nullopt;
    return static_cast<FolderRole>(*v);
}

std::optional<long> item_type_named(std::wstring_view name) { return find_named(kItemTypes, name); }

// Types 0 and 5, and numbers not listed, become mail.
ItemKind kind_of_item_type(long item_type) {
    switch (item_type) {
        case 1: return ItemKind::Appointment;
        case 2: return ItemKind::Contact;
        case 3: return ItemKind::Task;
        case 4: return ItemKind::Journal;
        case 6: return ItemKind::Post;
        default: return ItemKind::Mail;
    }
}

// Chooses where Store::save files a new item when the caller's folder and the item's own folder
// are both unknown.
FolderRole home_folder_role(ItemKind kind) {
    switch (kind) {
        case ItemKind::Contact:
        case ItemKind::DistList: return FolderRole::Contacts;
        case ItemKind::Appointment: return FolderRole::Calendar;
        case ItemKind::Journal: return FolderRole::Journal;
        case ItemKind::Task: return FolderRole::Tasks;
        case ItemKind::MeetingRequest: return FolderRole::Inbox;
        case ItemKind::Mail:
        case ItemKind::Post: return FolderRole::Drafts;
    }
    return FolderRole::Drafts;
}

Value::Kind property_kind(std::wstring_view name) {
    for (const auto& row : kPropertyKinds)
        if (equal_no_case(row.name, name)) return row.kind;
    return Value::Kind::Text;
}

// An empty value counts as not stored, so get goes on to derive one. EntryID is refused because it
// lives in its own field, and a property of that name must not hide it.
const Value* ItemRecord::stored(const std::wstring& name) const {
    if (equal_no_case(name, L"EntryID")) return nullptr;
    auto it = properties.find(name);
    return it != properties.end() && !it->second.empty() ? &it->second : nullptr;
}

// The order matters: a stored value wins over a derived one, and a derived one over the default of
// the property's kind. A contact with no FileAs thus shows its FullName, but keeps a FileAs that
// was set.
Value ItemRecord::get(const std::wstring& name) const {
    if (equal_no_case(name, L"EntryID")) return Value::of_text(entry_id);
    if (const Value* value = stored(name)) return *value;
    const bool contact = kind == ItemKind::Contact;
    if (equal_no_case(name, L"MessageClass")) return Value::of_text(default_message_class(kind));
    if (contact && (equal_no_case(name, L"FileAs") || equal_no_case(name, L"Subject"))) return get(L"FullName");
    if (kind == ItemKind::DistList && equal_no_case(name, L"Subject")) return get(L"DLName");
    if (equal_no_case(name, L"SenderName")) return Value::of_text(sender.name);
    if (equal_no_case(name, L"SenderEmailAddress")) return Value::of_text(sender.address);
    if (equal_no_case(name, L"Duration")) {
        // Start and End are read from the map and not through get, because End is itself derived
        // from Duration and the two would call each other without end. Dates count in days, so
        // 10.0 to 10.0625 gives 0.0625 * 1440 = 90 minutes.
        auto s = properties.find(L"Start"), e = properties.find(L"End");
        if (s != properties.end() && e != properties.end())
            return Value::of_number(std::lround((e->second.date - s->second.date) * 1440.0));
    }
    if (equal_no_case(name, L"End")) {
        auto s = properties.find(L"Start"), d = properties.find(L"Duration");
        // The reverse step: a Start of 10.0 and a Duration of 90 give 10.0 + 90 / 1440 = 10.0625.
        if (s != properties.end() && d != properties.end()) return Value::of_date(s->second.date + d->second.number / 1440.0);
    }
    if (equal_no_case(name, L"Size")) {
        // An estimate that grows with the content. An item whose only property is Subject with the
        // text "Hi" and no attachments gives 256 + 7 + 2 * 2 = 267.
        size_t n = 256;
        for (const auto& [key, v] : properties) n += key.size() + v.text.size() * 2;
        for (const auto& a : attachments) n += a.content.size();
        return Value::of_number(static_cast<long>(n));
    }
    switch (property_kind(name)) {
        case Value::Kind::Number: return Value::of_number(0);
        case Value::Kind::Flag: return Value::of_flag(false);
        case Value::Kind::Date: return Value::of_date(no_date());
        default: return Value::of_text(L"");
    }
}

// Turns text into 16 hex digits that depend on the text alone, so generated IDs repeat from run to
// run. The multiplication wraps at 64 bits, which unsigned arithmetic allows. This is for telling
// records apart and not for security.
std::wstring hash_hex(std::wstring_view text) {
    std::uint64_t h = 1469598103934665603ull;
    for (wchar_t c : text) {
        h ^= static_cast<std::uint64_t>(c);
        h *= 1099511628211ull;
    }
    static const wchar_t digits[] = L"0123456789ABCDEF";
    std::wstring out(16, L'0');
    // Fills from the right, four bits at a time, so a value ending in 0x2F ends in "2F" and small
    // values keep their leading zeros.
    for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<size_t>(i)] = digits[h & 15];
    return out;
}

Store::Store() = default;

StoreRecord& Store::add_store(const std::wstring& name, const std::wstring& store_id) {
    StoreRecord s;
    s.name = name;
    // The name is upper-cased before hashing, so names that differ only in case give the same ID.
    // Given IDs are kept in upper case too, and store() compares exactly.
    s.store_id = store_id.empty() ? kStoreIdPrefix + hash_hex(L"store:" + upper(name)) : upper(store_id);
    // Read before the push, so the first store added becomes the default.
    s.is_default = stores_.empty();
    // The store must be in the list before its root is made, since add_folder takes the store ID
    // of a parentless folder from the last store.
    stores_.push_back(s);
    FolderRecord& root = add_folder(L"", name, 0, FolderRole::None);
    root.store_id = stores_.back().store_id;
    stores_.back().root_id = root.entry_id;
    return stores_.back();
}

// An unknown ID clears the flag on every store; default_store then falls back to the first one.
void Store::set_default_store(const std::wstring& store_id) {
    for (auto& s : stores_) s.is_default = s.store_id == store_id;
}

// With a known parent the folder joins the parent's store; otherwise it joins the store added
// last, so at least one store must exist.
FolderRecord& Store::add_folder(const std::wstring& parent_id, const std::wstring& name, long default_item_type,
                                FolderRole role, const std::wstring& entry_id) {
    FolderRecord f;
    f.parent_id = parent_id;
    f.name = name;
    f.default_item_type = default_item_type;
    f.role = role;
    const FolderRecord* parent = folder(parent_id);
    f.store_id = parent ? parent->store_id : stores_.back().store_id;
    std::wstring path = parent ? folder_path(*parent) + L"\\" + name : L"\\\\" + name;
    // A generated ID has 48 characters: 8 fixed, 16 from the store, 16 from the upper-cased path
    // and 8 fixed. new_item_id cuts the middle 32 out again, so changing this layout means
    // changing both.
    f.entry_id = entry_id.empty() ? L"00000000" + hash_hex(f.store_id) + hash_hex(L"folder:" + upper(path)) + L"01000000"
                                  : upper(entry_id);
    // Type 2 is "contact" in kItemTypes: only such folders get an address list, whose ID carries
    // the folder's own ID.
    if (default_item_type == 2) f.address_list_id = kAddressListPrefix + f.entry_id;
    folder_order_.push_back(f.entry_id);
    // The entry ID is used for the order list and the key before f is moved from.
    auto& slot = folders_[f.entry_id];
    slot = std::move(f);
    return slot;
}

// A key gives the same ID on each run, while an empty key draws on the running sequence number.
// The folder ID needs at least 8 characters, or substr throws; this also binds IDs given to
// add_folder.
std::wstring Store::new_item_id(const std::wstring& folder_id, const std::wstring& key) {
    std::wstring base = L"00000000" + folder_id.substr(8, 32) + L"07000000" +
                        hash_hex(key.empty() ? L"new:" + folder_id + L":" + std::to_wstring(++sequence_) : L"item:" + key);
    // If the ID is taken, 8 more hex digits are appended to the base and tried until one is free,
    // so 64 characters become 72.
    std::wstring id = base;
    while (items_.count(id)) id = base + hash_hex(std::to_wstring(++sequence_)).substr(8);
    return id;
}

// Files a prepared item, keeping any entry ID and dates it brings, and unlike save tells no
// observer. Returns null if the folder is unknown.
std::shared_ptr<ItemRecord> Store::file_item(const std::wstring& folder_id, ItemRecord item, const std::wstring& key) {
    FolderRecord* f = folder(folder_id);
    if (!f) return nullptr;
    auto record = std::make_shared<ItemRecord>(std::move(item));
    record->folder_id = folder_id;
    if (record->entry_id.empty()) record->entry_id = new_item_id(folder_id, key);
    const OleDate t = now();
    // CreationTime is settled first because a missing LastModificationTime is copied from it, so
    // an item given only a creation date doesn't look changed later.
    if (!record->properties.count(L"CreationTime")) record->set(L"CreationTime", Value::of_date(t));
    if (!record->properties.count(L"LastModificationTime"))
        record->set(L"LastModificationTime", record->get(L"CreationTime"));
    items_[record->entry_id] = record;
    f->item_ids.push_back(record->entry_id);
    return record;
}

StoreRecord* Store::store(const std::wstring& store_id) {
    for (auto& s : stores_)
        if (s.store_id == store_id) return &s;
    return nullptr;
}

StoreRecord* Store::store_named(std::wstring_view name) {
    for (auto& s : stores_)
        if (equal_no_case(s.name, name)) return &s;
    return nullptr;
}

// The fallback to the first store covers the case where no store carries the flag; null means
// there are no stores.
StoreRecord* Store::default_store() {
    for (auto& s : stores_)
        if (s.is_default) return &s;
    return stores_.empty() ? nullptr : &stores_.front();
}

FolderRecord* Store::folder(const std::wstring& entry_id) {
    auto it = folders_.find(entry_id);
    return it == folders_.end() ? nullptr : &it->second;
}

FolderRecord* Store::default_folder(FolderRole role) {
    StoreRecord* s = default_store();
    return s ? default_folder(s->store_id, role) : nullptr;
}

// Walks in creation order, so the oldest folder with the role wins. FolderRole::None never
// matches, since it marks folders such as a store's root that have no role to be found by.
FolderRecord* Store::default_folder(const std::wstring& store_id, FolderRole role) {
    for (const auto& id : folder_order_) {
        FolderRecord& f = folders_.at(id);
        if (f.store_id == store_id && f.role == role && role != FolderRole::None) return &f;
    }
    return nullptr;
}

// Resolves a path such as \\Mailbox\Inbox\Done: leading backslashes are dropped, the first part
// names the store and the rest descends from its root, ignoring case.
FolderRecord* Store::folder_at(std::wstring_view path) {
    while (!path.empty() && path.front() == L'\\') path.remove_prefix(1);
    // Cuts the next part off the front of path. Without a further backslash it takes the rest and
    // empties path, which ends the loop below; one trailing backslash therefore does no harm.
    auto next = [&path]() {
        auto slash = path.find(L'\\');
        std::wstring part(path.substr(0, slash));
        path = slash == std::wstring_view::npos ? std::wstring_view() : path.substr(slash + 1);
        return part;
    };
    StoreRecord* s = store_named(next());
    if (!s) return nullptr;
    FolderRecord* current = folder(s->root_id);
    while (current && !path.empty()) {
        std::wstring name = next();
        FolderRecord* found = nullptr;
        for (FolderRecord* child : subfolders(current->entry_id))
            if (equal_no_case(child->name, name)) found = child;
        // A part that isn't found makes current null, which stops the walk and is returned.
        current = found;
    }
    return current;
}

// Returns a list of its own in creation order, so callers may remove folders while going through
// it. An empty parent ID gives no folders and not the store roots.
std::vector<FolderRecord*> Store::subfolders(const std::wstring& parent_id) {
    std::vector<FolderRecord*> out;
    for (const auto& id : folder_order_) {
        FolderRecord& f = folders_.at(id);
        if (f.parent_id == parent_id && !parent_id.empty()) out.push_back(&f);
    }
    return out;
}

// Climbs through the parents, putting each name in front, and gives the form folder_at reads. It
// needs only parent_id and name, and ends early if a parent is gone.
std::wstring Store::folder_path(const FolderRecord& f) const {
    std::wstring path = f.name;
    const FolderRecord* current = &f;
    while (!current->parent_id.empty()) {
        auto it = folders_.find(current->parent_id);
        if (it == folders_.end()) break;
        current = &it->second;
        path = current->name + L"\\" + path;
    }
    return L"\\\\" + path;
}

// The shared pointer keeps the record usable for its holder even after the item is removed from
// the store.
std::shared_ptr<ItemRecord> Store::item(const std::wstring& entry_id) const {
    auto it = items_.find(entry_id);
    return it == items_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<ItemRecord>> Store::items_in(const std::wstring& folder_id) const {
    std::vector<std::shared_ptr<ItemRecord>> out;
    auto f = folders_.find(folder_id);
    if (f == folders_.end()) return out;
    for (const auto& id : f->second.item_ids)
        if (auto record = item(id)) out.push_back(record);
    return out;
}

// An item already in the store is only stamped and announced, and folder_id is then ignored:
// moving is the work of move_item. Any other item gets a folder and a new ID here.
void Store::save(const std::shared_ptr<ItemRecord>& item, const std::wstring& folder_id) {
    const OleDate t = now();
    if (!item->entry_id.empty() && items_.count(item->entry_id)) {
        item->set(L"LastModificationTime", Value::of_date(t));
        notify(&StoreObserver::item_changed, item->folder_id, item->entry_id);
        return;
    }
    std::wstring target = !folder_id.empty() ? folder_id : item->folder_id;
    // The folder is chosen in order: the one asked for, the item's own, then the default folder
    // for its kind. If the last is missing too, the item stays unsaved and keeps its empty or
    // unknown ID.
    if (!folder(target)) {
        FolderRecord* home = default_folder(home_folder_role(item->kind));
        if (!home) return;
        target = home->entry_id;
    }
    item->folder_id = target;
    item->entry_id = new_item_id(target, L"");
    if (!item->properties.count(L"CreationTime")) item->set(L"CreationTime", Value::of_date(t));
    item->set(L"LastModificationTime", Value::of_date(t));
    items_[item->entry_id] = item;
    folder(target)->item_ids.push_back(item->entry_id);
    // Announced last, so an observer that looks up the ID finds the item both in the store and in
    // its folder.
    notify(&StoreObserver::item_added, target, item->entry_id);
}

// Announces a change without altering the modification time, unlike save.
void Store::touch(const std::wstring& entry_id) {
    if (auto record = item(entry_id)) notify(&StoreObserver::item_changed, record->folder_id, entry_id);
}

bool Store::remove_item(const std::wstring& id) {
    const std::wstring entry_id = id;  // id may live in the record being removed
    // This reference keeps the record alive past the erase, so its folder ID can still be given to
    // the observers.
    auto record = item(entry_id);
    if (!record) return false;
    if (FolderRecord* f = folder(record->folder_id)) {
        auto& ids = f->item_ids;
        ids.erase(std::remove(ids.begin(), ids.end(), entry_id), ids.end());
    }
    items_.erase(entry_id);
    notify(&StoreObserver::item_removed, record->folder_id, entry_id);
    return true;
}

bool Store::move_item(const std::wstring& id, const std::wstring& folder_id) {
    const std::wstring entry_id = id;
    auto record = item(entry_id);
    FolderRecord* target = folder(folder_id);
    if (!record || !target) return false;
    // The item must leave before folder_id changes, because remove_item uses the old value to find
    // the list to clean. Observers see a removal from the old folder and then an addition to the
    // new one. The entry ID stays the same, so its folder digits may no longer name the folder it
    // is in.
    remove_item(entry_id);
    record->folder_id = folder_id;
    items_[entry_id] = record;
    target->item_ids.push_back(entry_id);
    notify(&StoreObserver::item_added, folder_id, entry_id);
    return true;
}

// Removes the deepest folders first. f is read again after its children are erased, so folders_
// must be a container that leaves other records in place on erase.
bool Store::remove_folder(const std::wstring& id) {
    const std::wstring entry_id = id;  // id may live in the record being removed
    FolderRecord* f = folder(entry_id);
    if (!f) return false;
    for (FolderRecord* child : subfolders(entry_id)) remove_folder(child->entry_id);
    // The items go before the folder record, whose item_ids list is lost with it.
    for (const auto& id : f->item_ids) items_.erase(id);
    folders_.erase(entry_id);
    folder_order_.erase(std::remove(folder_order_.begin(), folder_order_.end(), entry_id), folder_order_.end());
    return true;
}

OleDate Store::now() const {
    // A clock that has been set replaces the system time, which makes dates repeatable.
    if (clock_) return clock_();
    using namespace std::chrono;
    const long long seconds = duration_cast<std::chrono::seconds>(system_clock::now().time_since_epoch()).count();
    // 25569 is the number of days from the OLE date origin, 30 December 1899, to 1 January 1970.
    // So 129600 seconds after 1970 began give 25569 + 1.5 = 25570.5. The time is UTC in whole
    // seconds.
    return 25569.0 + static_cast<double>(seconds) / 86400.0;
}

void Store::remove_observer(StoreObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void Store::notify(void (StoreObserver::*event)(const std::wstring&, const std::wstring&), const std::wstring& folder_id,
                   const std::wstring& entry_id) {
    // Goes through a copy so that an observer may add or remove observers during the event. One
    // removed meanwhile is still called in this round, so it must outlive the round.
    const auto observers = observers_;
    for (StoreObserver* o : observers) (o->*event)(folder_id, entry_id);
}

}  // namespace sim::outlook
