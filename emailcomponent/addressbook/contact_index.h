// The ordered list of an address book with indexes of what its finders look up, so a
// look-up costs the same for 50 and for 50,000 contacts while giving the results of a scan
// in list order (the first entry that matches wins; a contact may stand in the list more
// than once).
//
// The list holds contact numbers (ContactId), handed out by add_contact and freed when the
// contact's last entry goes. The owner fills each contact's keys (set_keys,
// set_phone_keys) after every change of the contact and before the next look-up; the
// finders read only keys. Not thread-safe: used on the thread of its collection.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "emailcomponent/addressbook/contact_keys.h"

namespace tec::addressbook {

using ContactId = std::uint32_t;

class ContactIndex {
public:
    // The list.
    size_t size() const { return entries_.size(); }
    ContactId at(size_t position) const { return entries_[position].id; }
    // A new contact number, not yet in the list.
    ContactId add_contact();
    void append(ContactId id);
    // Removes the entry; true when it was the contact's last one (its number is then free).
    bool remove_at(size_t position);
    // Removes every entry of the contact.
    void remove_contact(ContactId id);
    void clear();
    bool in_list(ContactId id) const { return id < slots_.size() && slots_[id].used; }
    // Every contact in the list, each once.
    std::vector<ContactId> contacts() const;

    // The position of the contact's first entry in list order (comparable, not an index).
    std::uint64_t first_sequence(ContactId id) const { return slots_[id].sequences.front(); }
    const std::vector<std::uint64_t>& sequences(ContactId id) const { return slots_[id].sequences; }

    void set_keys(ContactId id, ContactKeys keys);
    // The contact is no longer looked up by keys (its owner tests it itself).
    void clear_keys(ContactId id) { unlist_keys(id); }
    void clear_phone_keys(ContactId id) { unlist_phone_keys(id); }
    void set_phone_keys(ContactId id, PhoneKeys keys);
    bool has_keys(ContactId id) const { return slots_[id].has_keys; }
    bool has_phone_keys(ContactId id) const { return slots_[id].has_phone_keys; }
    // Forgets the phone keys of every contact (the cleaning options changed).
    void drop_phone_keys();

    // The finders, each with its argument in the prepared form (see ContactKeys).
    std::optional<ContactId> find_by_email(const std::string& key) const;
    std::optional<ContactId> find_by_tolvo_name(const std::wstring& key) const;
    std::optional<ContactId> find_by_id(const std::wstring& key) const;
    std::optional<ContactId> find_by_name(const std::string& key) const;
    // The first contact whose prepared full name matches (names_match_prefix, stored name
    // first), the search given as its words.
    std::optional<ContactId> find_by_name_prefix(const std::vector<std::wstring>& words) const;
    // Every entry whose contact has a number holding the part, once for each such number,
    // in list order.
    // `also` are further matches found by the owner: a contact and its number of matches.
    std::vector<ContactId> find_by_number_part(const std::wstring& part,
                                               const std::vector<std::pair<ContactId, size_t>>& also = {}) const;
    std::optional<ContactId> find_by_number(const std::wstring& number) const;

private:
    struct Slot {
        bool used = false;
        std::vector<std::uint64_t> sequences;  // of the contact's entries, ascending
        bool has_keys = false;
        ContactKeys keys;
        bool has_phone_keys = false;
        PhoneKeys phones;
        // Bumped whenever the phone keys go, so postings of older keys read as stale.
        std::uint32_t phone_generation = 0;
        size_t postings = 0;
    };
    struct Entry {
        std::uint64_t sequence;
        ContactId id;
    };
    template <class Key>
    using Table = std::unordered_map<Key, std::vector<ContactId>>;
    struct Posting {
        ContactId id;
        std::uint32_t generation;
    };

    template <class Key>
    std::optional<ContactId> first_of(const Table<Key>& table, const Key& key) const;
    template <class Key>
    static void unlist(Table<Key>& table, const Key& key, ContactId id);
    template <class Key>
    static void enlist(Table<Key>& table, const Key& key, ContactId id);
    void unlist_keys(ContactId id);
    void unlist_phone_keys(ContactId id);
    void free_slot(ContactId id);
    void add_part_postings(ContactId id);
    void rebuild_part_postings();
    size_t count_parts(ContactId id, const std::wstring& part) const;

    std::vector<Entry> entries_;
    std::vector<Slot> slots_;
    std::vector<ContactId> free_;
    std::uint64_t next_sequence_ = 0;

    Table<std::string> emails_;
    Table<std::wstring> tolvo_names_;
    Table<std::wstring> ids_;
    Table<std::string> names_;
    Table<std::wstring> numbers_;
    // Parts of cleaned numbers, by every run of kGram characters; entries of an older
    // generation of a contact's numbers are stale and skipped, and swept out when they
    // outnumber the live ones.
    std::unordered_map<std::uint64_t, std::vector<Posting>> part_postings_;
    size_t live_postings_ = 0;
    size_t stale_postings_ = 0;
};

}  // namespace tec::addressbook
