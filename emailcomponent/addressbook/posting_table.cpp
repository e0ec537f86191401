/*
 * Lists contacts under keys and can invalidate all postings of one contact in a single step.
 * Adding stamps a posting with the contact's current generation, and dropping raises that
 * generation, so older stamps stop matching. The live and stale counts decide when the dead
 * postings are swept out.
 */
#include "emailcomponent/addressbook/posting_table.h"

#include <algorithm>

namespace tec::addressbook {

void PostingTable::add(std::uint64_t key, ContactId id) {
    if (states_.size() <= id) states_.resize(static_cast<size_t>(id) + 1);
    State& state = states_[id];
    auto& list = postings_[key];
    if (!list.empty() && list.back().id == id && list.back().generation == state.generation) return;
    list.push_back({id, state.generation});
    ++state.postings;
    ++live_;
}

void PostingTable::drop(ContactId id) {
    if (id >= states_.size() || states_[id].postings == 0) return;
    State& state = states_[id];
    live_ -= state.postings;
    stale_ += state.postings;
    state.postings = 0;
    ++state.generation;
    // The margin spares small tables constant sweeps: with 1000 live postings, the sweep starts at
    // 5097 stale ones.
    if (stale_ > live_ + 4096) sweep();
}

void PostingTable::clear() {
    postings_.clear();
    // Generations restart at 0, which works only because no posting survives to match them.
    states_.clear();
    live_ = stale_ = 0;
}

size_t PostingTable::bound(std::uint64_t key) const {
    auto it = postings_.find(key);
    return it == postings_.end() ? 0 : it->second.size();
}

void PostingTable::sweep() {
    for (auto it = postings_.begin(); it != postings_.end();) {
        auto& list = it->second;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const Posting& p) { return p.generation != states_[p.id].generation; }),
                   list.end());
        // Empty lists go too, so keys no contact uses any more take no room.
        it = list.empty() ? postings_.erase(it) : std::next(it);
    }
    stale_ = 0;
}

std::uint64_t hash_bytes(const void* data, size_t size, std::uint64_t seed) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint64_t h = seed;
    for (size_t i = 0; i < size; ++i) {
        h ^= bytes[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

}  // namespace tec::addressbook
