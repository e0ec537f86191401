// A table from 64-bit keys to the contacts listed under them, for the index's searches
// that collect candidates (parts of numbers, words and word beginnings of names). All
// postings of a contact go at once (drop): they are marked stale by a new generation of
// the contact, skipped by the readers, and swept out once they outnumber the live ones,
// so dropping a contact costs nothing however long the lists it stands in are.
//
// A key that collides with another only adds candidates; the owner tests every candidate.
// Not thread-safe: used on the thread of its index.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tec::addressbook {

using ContactId = std::uint32_t;

class PostingTable {
public:
    // Lists the contact under the key. A contact's postings are added together, after its
    // last drop; a key added twice in a row for it is listed once.
    void add(std::uint64_t key, ContactId id);
    // Every posting of the contact goes.
    void drop(ContactId id);
    void clear();

    // How many postings the key has, stale ones included (a bound, to pick the rarest key).
    size_t bound(std::uint64_t key) const;
    // Calls f(id) for each contact listed under the key, in the order they were added.
    template <class F>
    void for_each(std::uint64_t key, F f) const {
        auto it = postings_.find(key);
        if (it == postings_.end()) return;
        for (const Posting& p : it->second)
            if (p.generation == states_[p.id].generation) f(p.id);
    }

private:
    struct Posting {
        ContactId id;
        std::uint32_t generation;
    };
    struct State {
        std::uint32_t generation = 0;
        size_t postings = 0;
    };
    void sweep();

    std::unordered_map<std::uint64_t, std::vector<Posting>> postings_;
    std::vector<State> states_;  // by ContactId
    size_t live_ = 0;
    size_t stale_ = 0;
};

// A 64-bit hash of bytes (FNV-1a), continued from `seed`, to make the table's keys.
std::uint64_t hash_bytes(const void* data, size_t size, std::uint64_t seed = 0xcbf29ce484222325ull);

}  // namespace tec::addressbook
