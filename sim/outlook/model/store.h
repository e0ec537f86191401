// The simulated Outlook's store: message stores, their folders and items, with the
// entry IDs and store IDs that the object model and the extended-MAPI stand-in share.
//
// Plain C++. The store tells its observers about every item added, changed or removed;
// the object model turns that into ItemAdd/ItemChange/ItemRemove. It is used on the
// host's user-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim/outlook/model/value.h"

namespace sim::outlook {

// Item kinds and their Outlook Class numbers.
enum class ItemKind { Mail, Contact, DistList, Appointment, MeetingRequest, Journal, Task, Post };
long class_number(ItemKind kind);
const wchar_t* default_message_class(ItemKind kind);
std::optional<ItemKind> item_kind_named(std::wstring_view name);  // "mail", "contact", ...
const wchar_t* item_kind_name(ItemKind kind);                     // the reverse

// Default folders (Outlook's OlDefaultFolders numbers).
enum class FolderRole { None = 0, DeletedItems = 3, Outbox = 4, SentItems = 5, Inbox = 6, Calendar = 9,
                        Contacts = 10, Journal = 11, Notes = 12, Tasks = 13, Drafts = 16 };
std::optional<FolderRole> folder_role_named(std::wstring_view name);  // "inbox", "sent", ...
const wchar_t* folder_role_name(FolderRole role);                     // the reverse; "" for None

// A folder's default item type (OlItemType): 0 mail, 1 appointment, 2 contact, 3 task,
// 4 journal, 5 note, 6 post.
std::optional<long> item_type_named(std::wstring_view name);
ItemKind kind_of_item_type(long item_type);
// The folder where a saved item of this kind goes when it is in none.
FolderRole home_folder_role(ItemKind kind);

// The kind of a named item property (Size is a number, Start a date, Sent a flag...);
// text for every name the table does not know.
Value::Kind property_kind(std::wstring_view name);

struct Contact {
    std::wstring name;
    std::wstring address;
    std::wstring address_type = L"SMTP";
    PropertyMap fields;  // further address-entry properties, by name or by "0x3A26001E" tag
};

struct Recipient : Contact {
    long type = 1;  // 1 To, 2 CC, 3 BCC
};

struct Attachment {
    std::wstring file_name;
    std::string content;  // bytes of the file
    PropertyMap fields;   // e.g. "0x37140003" (attachment flags)
};

struct UserProperty {
    std::wstring name;
    long type = 1;  // 1 text, 3 number, 5 date/time, 6 yes/no
    Value value;
};

// A member of a distribution list: a person, or another list (by its entry ID).
struct ListMember : Contact {
    std::wstring list_entry_id;
};

// A recurring series: `count` occurrences, `interval_days` apart (daily pattern).
struct Recurrence {
    long interval_days = 1;
    long count = 1;
};

struct ItemRecord {
    std::wstring entry_id;   // "" until the item is saved
    std::wstring folder_id;  // "" while in no folder
    ItemKind kind = ItemKind::Mail;
    PropertyMap properties;
    Contact sender;
    std::vector<Recipient> recipients;
    std::vector<Attachment> attachments;
    std::vector<UserProperty> user_properties;
    std::vector<std::wstring> links;  // entry IDs of linked contacts (journal items)
    std::vector<ListMember> members;
    std::optional<Recurrence> recurrence;
    // Members whose every call fails with the given code (fault injection).
    std::map<std::wstring, std::int32_t, NoCaseLess> failing_members;
    // Members whose next call is kept waiting by the host (a slow store), once each.
    std::set<std::wstring, NoCaseLess> held_members;

    // A property as the object model reads it: "" / 0 / False / no date when not set,
    // and the values Outlook derives (FileAs and a contact's Subject from FullName,
    // MessageClass from the kind, Size from the contents).
    Value get(const std::wstring& name) const;
    // The value set for a property, when it has one that is not empty: what get() answers
    // then, without a copy (an HTML body can be megabytes long). Null for the values get()
    // derives, the entry ID among them.
    const Value* stored(const std::wstring& name) const;
    void set(const std::wstring& name, Value value) { properties[name] = std::move(value); }
    std::wstring text(const std::wstring& name) const { return get(name).text; }
};

struct FolderRecord {
    std::wstring entry_id;  // 48 hexadecimal characters
    std::wstring store_id;
    std::wstring parent_id;  // "" for a store root
    std::wstring name;
    long default_item_type = 0;
    FolderRole role = FolderRole::None;
    // Container ID of the address list behind a contact folder: its right-most
    // characters are the entry ID (48, or 92 for an Exchange-like list).
    std::wstring address_list_id;
    std::vector<std::wstring> item_ids;  // in the order the items were filed
};

struct StoreRecord {
    std::wstring store_id;
    std::wstring name;  // the root folder's name
    std::wstring root_id;
    bool is_default = false;
    bool open = true;  // a closed store is absent from the library's list
};

class StoreObserver {
public:
    virtual void item_added(const std::wstring& folder_id, const std::wstring& entry_id) = 0;
    virtual void item_changed(const std::wstring& folder_id, const std::wstring& entry_id) = 0;
    virtual void item_removed(const std::wstring& folder_id, const std::wstring& entry_id) = 0;

protected:
    ~StoreObserver() = default;
};

class Store {
public:
    Store();

    // ---- Building (fixtures, tests) ----
    // IDs are derived from the names when not given, so a fixture loads with the same IDs
    // every time.
    StoreRecord& add_store(const std::wstring& name, const std::wstring& store_id = L"");
    void set_default_store(const std::wstring& store_id);
    FolderRecord& add_folder(const std::wstring& parent_id, const std::wstring& name, long default_item_type,
                             FolderRole role = FolderRole::None, const std::wstring& entry_id = L"");
    // Files an item in a folder without raising events; `key` makes its entry ID.
    std::shared_ptr<ItemRecord> file_item(const std::wstring& folder_id, ItemRecord item, const std::wstring& key);

    // ---- Lookups ----
    const std::vector<StoreRecord>& stores() const { return stores_; }
    StoreRecord* store(const std::wstring& store_id);
    StoreRecord* store_named(std::wstring_view name);
    StoreRecord* default_store();
    FolderRecord* folder(const std::wstring& entry_id);
    // In the default store.
    FolderRecord* default_folder(FolderRole role);
    FolderRecord* default_folder(const std::wstring& store_id, FolderRole role);
    // "Store name\Folder\Sub folder", letter case ignored.
    FolderRecord* folder_at(std::wstring_view path);
    std::vector<FolderRecord*> subfolders(const std::wstring& parent_id);
    std::wstring folder_path(const FolderRecord& folder) const;  // "\\Store\Folder\Sub"
    std::shared_ptr<ItemRecord> item(const std::wstring& entry_id) const;
    std::vector<std::shared_ptr<ItemRecord>> items_in(const std::wstring& folder_id) const;

    // ---- Changes, each told to the observers ----
    // Saves an item: a new one gets an entry ID and is filed in `folder_id`, or in its own
    // folder, or in the default folder of its kind (ItemAdd); a saved one is changed
    // (ItemChange). LastModificationTime becomes now.
    void save(const std::shared_ptr<ItemRecord>& item, const std::wstring& folder_id = L"");
    // Tells the observers that a filed item changed without saving it again.
    void touch(const std::wstring& entry_id);
    bool remove_item(const std::wstring& entry_id);
    bool move_item(const std::wstring& entry_id, const std::wstring& folder_id);
    // Removes a folder with its subfolders and items, without item events.
    bool remove_folder(const std::wstring& entry_id);

    // The clock for CreationTime and LastModificationTime (whole seconds).
    void set_clock(std::function<OleDate()> clock) { clock_ = std::move(clock); }
    OleDate now() const;

    void add_observer(StoreObserver* observer) { observers_.push_back(observer); }
    void remove_observer(StoreObserver* observer);

private:
    std::wstring new_item_id(const std::wstring& folder_id, const std::wstring& key);
    void notify(void (StoreObserver::*event)(const std::wstring&, const std::wstring&), const std::wstring& folder_id,
                const std::wstring& entry_id);

    std::vector<StoreRecord> stores_;
    std::map<std::wstring, FolderRecord> folders_;
    std::vector<std::wstring> folder_order_;
    std::map<std::wstring, std::shared_ptr<ItemRecord>> items_;
    std::function<OleDate()> clock_;
    std::vector<StoreObserver*> observers_;
    unsigned long sequence_ = 0;
};

// Upper-case hexadecimal of a 64-bit FNV-1a hash of text (16 characters).
std::wstring hash_hex(std::wstring_view text);

}  // namespace sim::outlook
