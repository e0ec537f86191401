#include "emailcomponent/addressbook/contact_index.h"

#include <algorithm>

#include "emailcomponent/addressbook/name_matching.h"

namespace tec::addressbook {

namespace {

// Parts of numbers are found through their runs of this many characters (a part that is
// shorter is looked for in every number).
constexpr size_t kGram = 6;

std::uint64_t gram_at(const std::wstring& text, size_t at) {
    std::uint64_t g = 0;
    // Cleaned numbers are digits and a few signs: 10 bits a character keep six of them apart.
    for (size_t i = 0; i < kGram; ++i) g = (g << 10) ^ static_cast<std::uint16_t>(text[at + i]);
    return g;
}

template <class T>
void push_unique(std::vector<T>& list, const T& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

}  // namespace

ContactId ContactIndex::add_contact() {
    ContactId id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<ContactId>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[id];
    slot.used = true;
    return id;
}

void ContactIndex::append(ContactId id) {
    std::uint64_t sequence = next_sequence_++;
    entries_.push_back({sequence, id});
    slots_[id].sequences.push_back(sequence);
}

bool ContactIndex::remove_at(size_t position) {
    const Entry entry = entries_[position];
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
    auto& sequences = slots_[entry.id].sequences;
    sequences.erase(std::find(sequences.begin(), sequences.end(), entry.sequence));
    if (!sequences.empty()) return false;
    free_slot(entry.id);
    return true;
}

void ContactIndex::remove_contact(ContactId id) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; }),
                   entries_.end());
    free_slot(id);
}

void ContactIndex::clear() {
    entries_.clear();
    slots_.clear();
    free_.clear();
    emails_.clear();
    tolvo_names_.clear();
    ids_.clear();
    names_.clear();
    numbers_.clear();
    part_postings_.clear();
    live_postings_ = stale_postings_ = 0;
}

std::vector<ContactId> ContactIndex::contacts() const {
    std::vector<ContactId> out;
    for (const Entry& e : entries_)
        if (slots_[e.id].sequences.front() == e.sequence) out.push_back(e.id);
    return out;
}

void ContactIndex::free_slot(ContactId id) {
    unlist_keys(id);
    unlist_phone_keys(id);
    Slot& slot = slots_[id];
    const std::uint32_t generation = slot.phone_generation;
    slot = Slot{};
    slot.phone_generation = generation;
    free_.push_back(id);
}

template <class Key>
void ContactIndex::unlist(Table<Key>& table, const Key& key, ContactId id) {
    auto it = table.find(key);
    if (it == table.end()) return;
    auto& ids = it->second;
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    if (ids.empty()) table.erase(it);
}

template <class Key>
void ContactIndex::enlist(Table<Key>& table, const Key& key, ContactId id) {
    push_unique(table[key], id);
}

void ContactIndex::unlist_keys(ContactId id) {
    Slot& slot = slots_[id];
    if (!slot.has_keys) return;
    for (const std::string& e : slot.keys.emails) unlist(emails_, e, id);
    if (!slot.keys.tolvo.empty()) unlist(tolvo_names_, slot.keys.tolvo, id);
    if (!slot.keys.id.empty()) unlist(ids_, slot.keys.id, id);
    if (slot.keys.name) unlist(names_, *slot.keys.name, id);
    slot.has_keys = false;
    slot.keys = ContactKeys{};
}

void ContactIndex::set_keys(ContactId id, ContactKeys keys) {
    unlist_keys(id);
    Slot& slot = slots_[id];
    slot.keys = std::move(keys);
    slot.has_keys = true;
    for (const std::string& e : slot.keys.emails) enlist(emails_, e, id);
    if (!slot.keys.tolvo.empty()) enlist(tolvo_names_, slot.keys.tolvo, id);
    if (!slot.keys.id.empty()) enlist(ids_, slot.keys.id, id);
    if (slot.keys.name) enlist(names_, *slot.keys.name, id);
}

void ContactIndex::unlist_phone_keys(ContactId id) {
    Slot& slot = slots_[id];
    if (!slot.has_phone_keys) return;
    for (const std::wstring& n : slot.phones.equals) unlist(numbers_, n, id);
    live_postings_ -= slot.postings;
    stale_postings_ += slot.postings;
    slot.postings = 0;
    ++slot.phone_generation;
    slot.has_phone_keys = false;
    slot.phones = PhoneKeys{};
}

void ContactIndex::set_phone_keys(ContactId id, PhoneKeys keys) {
    unlist_phone_keys(id);
    Slot& slot = slots_[id];
    slot.phones = std::move(keys);
    slot.has_phone_keys = true;
    for (const std::wstring& n : slot.phones.equals) enlist(numbers_, n, id);
    add_part_postings(id);
    if (stale_postings_ > live_postings_ + 4096) rebuild_part_postings();
}

void ContactIndex::drop_phone_keys() {
    for (ContactId id = 0; id < slots_.size(); ++id)
        if (slots_[id].used) unlist_phone_keys(id);
    rebuild_part_postings();
}

void ContactIndex::add_part_postings(ContactId id) {
    Slot& slot = slots_[id];
    for (const std::wstring& part : slot.phones.parts) {
        if (part.size() < kGram) continue;
        for (size_t at = 0; at + kGram <= part.size(); ++at) {
            auto& postings = part_postings_[gram_at(part, at)];
            // A gram that occurs twice in the contact's numbers is listed once.
            if (!postings.empty() && postings.back().id == id && postings.back().generation == slot.phone_generation)
                continue;
            postings.push_back({id, slot.phone_generation});
            ++slot.postings;
            ++live_postings_;
        }
    }
}

void ContactIndex::rebuild_part_postings() {
    part_postings_.clear();
    live_postings_ = stale_postings_ = 0;
    for (ContactId id = 0; id < slots_.size(); ++id) {
        slots_[id].postings = 0;
        if (slots_[id].used && slots_[id].has_phone_keys) add_part_postings(id);
    }
}

template <class Key>
std::optional<ContactId> ContactIndex::first_of(const Table<Key>& table, const Key& key) const {
    auto it = table.find(key);
    if (it == table.end()) return std::nullopt;
    std::optional<ContactId> best;
    for (ContactId id : it->second)
        if (!best || first_sequence(id) < first_sequence(*best)) best = id;
    return best;
}

std::optional<ContactId> ContactIndex::find_by_email(const std::string& key) const { return first_of(emails_, key); }

std::optional<ContactId> ContactIndex::find_by_tolvo_name(const std::wstring& key) const {
    if (key.empty()) return std::nullopt;
    return first_of(tolvo_names_, key);
}

std::optional<ContactId> ContactIndex::find_by_id(const std::wstring& key) const {
    if (key.empty()) return std::nullopt;
    return first_of(ids_, key);
}

std::optional<ContactId> ContactIndex::find_by_name(const std::string& key) const { return first_of(names_, key); }

std::optional<ContactId> ContactIndex::find_by_name_prefix(const std::vector<std::wstring>& words) const {
    for (const Entry& e : entries_) {
        const Slot& slot = slots_[e.id];
        if (slot.sequences.front() != e.sequence || !slot.keys.has_ansi_name) continue;
        if (name_words_match_prefix(slot.keys.ansi_name_words, words)) return e.id;
    }
    return std::nullopt;
}

std::optional<ContactId> ContactIndex::find_by_number(const std::wstring& number) const {
    return first_of(numbers_, number);
}

size_t ContactIndex::count_parts(ContactId id, const std::wstring& part) const {
    size_t n = 0;
    for (const std::wstring& number : slots_[id].phones.parts)
        if (!number.empty() && number.find(part) != std::wstring::npos) ++n;
    return n;
}

std::vector<ContactId> ContactIndex::find_by_number_part(const std::wstring& part,
                                                        const std::vector<std::pair<ContactId, size_t>>& also) const {
    std::vector<std::pair<ContactId, size_t>> found = also;  // contact, matching numbers
    if (part.empty()) return {};
    if (part.size() < kGram) {
        for (ContactId id = 0; id < slots_.size(); ++id)
            if (slots_[id].used && slots_[id].has_phone_keys)
                if (size_t n = count_parts(id, part)) found.push_back({id, n});
    } else {
        // The rarest run of the part names every candidate; each is then tested whole.
        const std::vector<Posting>* rarest = nullptr;
        for (size_t at = 0; at + kGram <= part.size(); ++at) {
            auto it = part_postings_.find(gram_at(part, at));
            if (it == part_postings_.end()) {
                rarest = nullptr;
                break;
            }
            if (!rarest || it->second.size() < rarest->size()) rarest = &it->second;
        }
        static const std::vector<Posting> none;
        for (const Posting& p : rarest ? *rarest : none) {
            const Slot& slot = slots_[p.id];
            if (!slot.used || !slot.has_phone_keys || slot.phone_generation != p.generation) continue;
            if (size_t n = count_parts(p.id, part)) found.push_back({p.id, n});
        }
    }
    std::vector<std::pair<std::uint64_t, ContactId>> hits;
    for (const auto& [id, n] : found)
        for (std::uint64_t sequence : slots_[id].sequences)
            for (size_t i = 0; i < n; ++i) hits.push_back({sequence, id});
    std::sort(hits.begin(), hits.end());
    std::vector<ContactId> out;
    out.reserve(hits.size());
    for (const auto& hit : hits) out.push_back(hit.second);
    return out;
}

}  // namespace tec::addressbook
