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
#include "emailcomponent/addressbook/name_search.h"
#include "emailcomponent/addressbook/posting_table.h"

namespace tec::addressbook {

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
    // How many entries the contact has.
    size_t entry_count(ContactId id) const { return slots_[id].sequences.size(); }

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
    // first). Candidates come from the words and word beginnings of the names (see
    // name_candidates); a search word that is only an ellipsis stands for every word, and
    // is answered by a scan. The word beginnings of names keyed since the last such search
    // are listed first: they cost a locale key for every beginning of every word, which
    // only this search needs.
    std::optional<ContactId> find_by_name_prefix(const NameSearch& search);
    // Every entry whose contact has a number holding the part, once for each such number,
    // in list order; valid until the next call.
    // `also` are further matches found by the owner: a contact and its number of matches.
    const std::vector<ContactId>& find_by_number_part(const std::wstring& part,
                                                      const std::vector<std::pair<ContactId, size_t>>& also = {}) const;
    std::optional<ContactId> find_by_number(const std::wstring& number) const;

private:
    // The sequences of a contact's entries, ascending; the first is kept in place, as most
    // contacts stand in a list once.
    class Sequences {
    public:
        size_t size() const { return has_first_ ? 1 + later_.size() : 0; }
        std::uint64_t front() const { return first_; }
        void push_back(std::uint64_t sequence);
        void erase(std::uint64_t sequence);
        template <class F>
        void for_each(F f) const {
            if (!has_first_) return;
            f(first_);
            for (std::uint64_t s : later_) f(s);
        }

    private:
        bool has_first_ = false;
        std::uint64_t first_ = 0;
        std::vector<std::uint64_t> later_;
    };
    struct Slot {
        bool used = false;
        Sequences sequences;  // of the contact's entries
        bool has_keys = false;
        ContactKeys keys;
        bool has_phone_keys = false;
        PhoneKeys phones;
        // Of each word of a name without "...": its word_key, then the beginning_key of
        // its first 1, 2, ... characters. Empty for other names.
        std::vector<std::vector<std::uint64_t>> name_hashes;
        // Keyed, but its name is not yet in the name tables (see names_pending_).
        bool name_pending = false;
    };
    struct Entry {
        std::uint64_t sequence;
        ContactId id;
    };
    template <class Key>
    using Table = std::unordered_map<Key, std::vector<ContactId>>;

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
    void add_name_postings(ContactId id);
    void post_pending_names();
    void unlist_name(ContactId id);
    // Every contact that may match the search (not one that stands for every word),
    // unordered and possibly repeated.
    std::vector<ContactId> name_candidates(const NameSearch& search) const;
    // names_match_prefix of the contact's name and the search, through its name hashes.
    bool name_matches(const Slot& slot, const NameSearch& search) const;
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
    // Parts of cleaned numbers, by every run of kGram characters.
    PostingTable part_postings_;
    // The words of the names (for the ANSI name search): each word by its locale key, and
    // each beginning of a word by its length and locale key. `name_repeats_` lists a
    // contact under a key that two of its words give (a search word may match both).
    PostingTable name_postings_;
    PostingTable name_repeats_;
    // Names the tables do not hold: with a word holding "..." (it matches by its own
    // beginning), and names without words.
    std::vector<ContactId> dotted_names_;
    std::vector<ContactId> wordless_names_;
    // Contacts whose names go into the tables above at the next name search (a contact
    // may stand here more than once, or no longer be pending: its slot says).
    std::vector<ContactId> names_pending_;
    // The part search's result and its working list, kept for the next search.
    mutable std::vector<std::pair<std::uint64_t, ContactId>> hits_;
    mutable std::vector<ContactId> found_;
};

}  // namespace tec::addressbook
