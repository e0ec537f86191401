/*
 * Keeps a list of entries beside tables built from each contact's keys; a table look-up yields
 * contact numbers, and the one whose first entry has the lowest sequence wins. Sequences only
 * grow, so comparing them gives list order without knowing positions. Each slot keeps the keys it
 * was listed under, and removal walks those stored keys to clear the tables, so keys must change
 * only through the set and clear methods. E-mail, ID and phone keys are listed at once, while word
 * postings of names wait in a queue that find_by_name_prefix empties before it searches.
 */
#include "emailcomponent/addressbook/contact_index.h"

#include <algorithm>

#include "emailcomponent/addressbook/name_matching.h"
#include "emailcomponent/addressbook/name_search.h"
#include "emailcomponent/addressbook/text_services.h"

namespace tec::addressbook {

namespace {

// Parts of numbers are found through their runs of this many characters (a part that is
// shorter is looked for in every number).
constexpr size_t kGram = 6;

// The caller makes sure that six characters are left from `at`. Wider characters overlap their
// neighbours' bits, so different runs can share a value, and a hit is only a candidate until
// count_parts has tested the text.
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

template <class T>
void erase_value(std::vector<T>& list, const T& value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

}  // namespace

// Values must come in ascending order, because front() is taken as the lowest; append meets this
// with its growing counter.
void ContactIndex::Sequences::push_back(std::uint64_t sequence) {
    if (has_first_) {
        later_.push_back(sequence);
    } else {
        first_ = sequence;
        has_first_ = true;
    }
}

// Erasing the first promotes the next: with 4 in place and 7, 9 behind it, erasing 4 leaves 7 in
// place and 9 behind. A sequence that is not held is ignored.
void ContactIndex::Sequences::erase(std::uint64_t sequence) {
    if (has_first_ && sequence == first_) {
        has_first_ = !later_.empty();
        if (has_first_) {
            first_ = later_.front();
            later_.erase(later_.begin());
        }
        return;
    }
    auto it = std::find(later_.begin(), later_.end(), sequence);
    if (it != later_.end()) later_.erase(it);
}

// Freed numbers are used again, latest first, so a ContactId names one contact only until that
// contact is freed. The slot has no sequence yet: first_sequence means nothing before append.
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

// The same sequence goes into the entry and the slot, which is how remove_at later finds what to
// erase from the slot.
void ContactIndex::append(ContactId id) {
    std::uint64_t sequence = next_sequence_++;
    entries_.push_back({sequence, id});
    slots_[id].sequences.push_back(sequence);
}

bool ContactIndex::remove_at(size_t position) {
    // A copy, since the erase moves the following entries down over this place. The position must
    // be below size().
    const Entry entry = entries_[position];
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
    Sequences& sequences = slots_[entry.id].sequences;
    sequences.erase(entry.sequence);
    if (sequences.size() > 0) return false;
    free_slot(entry.id);
    return true;
}

// The slot's sequences need no erasing one by one, as free_slot resets the whole slot. The number
// must be in use: freeing it twice would queue it twice in free_ and hand it to two contacts.
void ContactIndex::remove_contact(ContactId id) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; }),
                   entries_.end());
    free_slot(id);
}

// Tables go together with the slots, since a number left in one would later name a different
// contact. next_sequence_ runs on, which does no harm because only the order of sequences matters.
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
    name_postings_.clear();
    name_repeats_.clear();
    dotted_names_.clear();
    wordless_names_.clear();
    names_pending_.clear();
}

std::vector<ContactId> ContactIndex::contacts() const {
    std::vector<ContactId> out;
    // With entries A, B, A numbered 0, 1, 2, the third is skipped because A's front is 0, so
    // repeats drop out without a set of seen contacts.
    for (const Entry& e : entries_)
        if (slots_[e.id].sequences.front() == e.sequence) out.push_back(e.id);
    return out;
}

void ContactIndex::free_slot(ContactId id) {
    // Unlisting comes before the reset because the tables are searched by the key values stored in
    // the slot.
    unlist_keys(id);
    unlist_phone_keys(id);
    slots_[id] = Slot{};
    free_.push_back(id);
}

template <class Key>
void ContactIndex::unlist(Table<Key>& table, const Key& key, ContactId id) {
    auto it = table.find(key);
    if (it == table.end()) return;
    auto& ids = it->second;
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    // An emptied row is removed, so the table does not fill up with keys that no contact has any
    // more.
    if (ids.empty()) table.erase(it);
}

template <class Key>
void ContactIndex::enlist(Table<Key>& table, const Key& key, ContactId id) {
    // A contact with the same key twice, such as a repeated e-mail address, stands in the row
    // once. The first unlist then removes it, and the second finds nothing to do.
    push_unique(table[key], id);
}

void ContactIndex::unlist_keys(ContactId id) {
    Slot& slot = slots_[id];
    if (!slot.has_keys) return;
    for (const std::string& e : slot.keys.emails) unlist(emails_, e, id);
    if (!slot.keys.tolvo.empty()) unlist(tolvo_names_, slot.keys.tolvo, id);
    if (!slot.keys.id.empty()) unlist(ids_, slot.keys.id, id);
    if (slot.keys.name) unlist(names_, *slot.keys.name, id);
    unlist_name(id);
    slot.has_keys = false;
    slot.keys = ContactKeys{};
}

void ContactIndex::set_keys(ContactId id, ContactKeys keys) {
    // Must run while the slot still holds the old keys; after the assignment below, their table
    // rows could no longer be found.
    unlist_keys(id);
    Slot& slot = slots_[id];
    slot.keys = std::move(keys);
    slot.has_keys = true;
    for (const std::string& e : slot.keys.emails) enlist(emails_, e, id);
    // Empty names and IDs are not listed, so contacts without one do not gather in a shared row.
    if (!slot.keys.tolvo.empty()) enlist(tolvo_names_, slot.keys.tolvo, id);
    if (!slot.keys.id.empty()) enlist(ids_, slot.keys.id, id);
    if (slot.keys.name) enlist(names_, *slot.keys.name, id);
    // Set after unlist_keys, which clears this flag through unlist_name.
    slot.name_pending = true;
    names_pending_.push_back(id);
}

// The name may be posted, dotted, wordless or still pending, and each place is cleared without
// asking which. An entry left in names_pending_ is passed over because the flag is now false.
void ContactIndex::unlist_name(ContactId id) {
    slots_[id].name_pending = false;
    slots_[id].name_hashes.clear();
    name_postings_.drop(id);
    name_repeats_.drop(id);
    erase_value(dotted_names_, id);
    erase_value(wordless_names_, id);
}

void ContactIndex::add_name_postings(ContactId id) {
    const ContactKeys& keys = slots_[id].keys;
    if (!keys.has_ansi_name) return;
    const std::vector<std::wstring>& words = keys.ansi_name_words;
    if (words.empty()) {
        wordless_names_.push_back(id);
        return;
    }
    if (std::any_of(words.begin(), words.end(), [](const std::wstring& w) { return has_ellipsis(w); })) {
        dotted_names_.push_back(id);
        return;
    }
    std::vector<std::vector<std::uint64_t>>& hashes = slots_[id].name_hashes;
    hashes.resize(words.size());
    std::vector<std::uint64_t> postings;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::wstring& word = words[i];
        // Index 0 holds the key of the whole word and index n that of its first n characters, so
        // "anna" gives five keys: the word, then "a", "an", "ann" and "anna".
        hashes[i].resize(word.size() + 1);
        hashes[i][0] = word_key(word);
        for (size_t length = 1; length <= word.size(); ++length) hashes[i][length] = beginning_key(word, length);
        postings.insert(postings.end(), hashes[i].begin(), hashes[i].end());
    }
    // Sorting brings equal keys together: the first of a run goes to name_postings_, the others to
    // name_repeats_. For "ann anna", the beginnings "a", "an" and "ann" come from both words, so
    // each is put once into either table.
    std::sort(postings.begin(), postings.end());
    for (size_t i = 0; i < postings.size(); ++i) {
        if (i > 0 && postings[i] == postings[i - 1])
            name_repeats_.add(postings[i], id);
        else
            name_postings_.add(postings[i], id);
    }
}

void ContactIndex::post_pending_names() {
    for (ContactId id : names_pending_) {
        Slot& slot = slots_[id];
        // A contact keyed twice since the last search is queued twice; clearing the flag at its
        // first turn keeps the second from posting it again. Numbers freed in the meantime are
        // skipped too.
        if (!slot.used || !slot.name_pending) continue;
        slot.name_pending = false;
        add_name_postings(id);
    }
    names_pending_.clear();
}

void ContactIndex::unlist_phone_keys(ContactId id) {
    Slot& slot = slots_[id];
    if (!slot.has_phone_keys) return;
    for (const std::wstring& n : slot.phones.equals) unlist(numbers_, n, id);
    part_postings_.drop(id);
    slot.has_phone_keys = false;
    slot.phones = PhoneKeys{};
}

void ContactIndex::set_phone_keys(ContactId id, PhoneKeys keys) {
    // As with the other keys, the old numbers have to be unlisted before they are overwritten.
    unlist_phone_keys(id);
    Slot& slot = slots_[id];
    slot.phones = std::move(keys);
    slot.has_phone_keys = true;
    for (const std::wstring& n : slot.phones.equals) enlist(numbers_, n, id);
    add_part_postings(id);
}

void ContactIndex::drop_phone_keys() {
    for (ContactId id = 0; id < slots_.size(); ++id)
        if (slots_[id].used) unlist_phone_keys(id);
    part_postings_.clear();
}

void ContactIndex::add_part_postings(ContactId id) {
    for (const std::wstring& part : slots_[id].phones.parts) {
        // A number this short cannot hold a part of six or more characters, so no match is lost,
        // and shorter parts are found by a scan that needs no postings.
        if (part.size() < kGram) continue;
        // A number of eight characters gives three runs, starting at 0, 1 and 2.
        for (size_t at = 0; at + kGram <= part.size(); ++at) part_postings_.add(gram_at(part, at), id);
    }
}

template <class Key>
std::optional<ContactId> ContactIndex::first_of(const Table<Key>& table, const Key& key) const {
    auto it = table.find(key);
    if (it == table.end()) return std::nullopt;
    std::optional<ContactId> best;
    // Rows stand in the order the contacts were keyed, not in list order, so the whole row is
    // compared by first sequence. Each contact in it needs at least one entry by then.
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

std::vector<ContactId> ContactIndex::name_candidates(const NameSearch& search) const {
    // A stored name matches only when its pairs of matching words are as many as the
    // search words: so either every search word matches a word of it (it is listed under
    // the rarest search word's key), or some search word matches two of its words (it is
    // listed among that key's repeats). Names with a dotted word are always tested.
    std::vector<ContactId> out = dotted_names_;
    if (search.words.empty()) {
        out.insert(out.end(), wordless_names_.begin(), wordless_names_.end());
        return out;
    }
    auto collect = [&](ContactId id) { out.push_back(id); };
    // The key with the smallest bound keeps the candidate list short. The keys run parallel to the
    // words, so there is at least one here.
    const std::uint64_t rarest =
        *std::min_element(search.keys.begin(), search.keys.end(), [&](std::uint64_t a, std::uint64_t b) {
            return name_postings_.bound(a) < name_postings_.bound(b);
        });
    name_postings_.for_each(rarest, collect);
    // This can name contacts already collected; the caller copes with repeats.
    for (std::uint64_t key : search.keys) name_repeats_.for_each(key, collect);
    return out;
}

bool ContactIndex::name_matches(const Slot& slot, const NameSearch& search) const {
    const std::vector<std::wstring>& stored = slot.keys.ansi_name_words;
    // Dotted names have no hashes, so the sizes differ and their words are compared directly. A
    // wordless name has zero of both and goes on with no pairs.
    if (slot.name_hashes.size() != stored.size()) return name_words_match_prefix(stored, search.words);
    // Words without "..." on the stored side: a pair can match only where the keys are
    // equal, and texts that are the same need no locale comparison.
    size_t pairs = 0;
    for (size_t i = 0; i < stored.size(); ++i) {
        const std::wstring& x = stored[i];
        const std::vector<std::uint64_t>& hashes = slot.name_hashes[i];
        for (size_t j = 0; j < search.words.size(); ++j) {
            const std::wstring& beginning = search.beginnings[j];
            // An empty beginning marks a search word that must match a whole stored word, hence
            // the key at index 0.
            if (beginning.empty()) {
                const std::wstring& y = search.words[j];
                if (hashes[0] == search.keys[j] && (x == y || locale_equal(x, y))) ++pairs;
                continue;
            }
            const size_t n = beginning.size();
            // The length test comes first because the hashes end at the word's own length: a
            // beginning of four characters against "ann" would read past index 3.
            if (n > x.size() || hashes[n] != search.keys[j]) continue;
            if (x.compare(0, n, beginning) == 0 || locale_equal(std::wstring_view(x).substr(0, n), beginning)) ++pairs;
        }
    }
    // Pairs are combinations, not matched words: the beginning "a" against "anna alan" counts 2,
    // which is weighed here against both word counts.
    return prefix_match_holds(pairs, stored.size(), search.words.size(), search.dotted);
}

std::optional<ContactId> ContactIndex::find_by_name_prefix(const NameSearch& search) {
    post_pending_names();
    if (search.every_word) {
        // Entries are walked in list order, so the first match is the answer. The sequence test
        // passes over later entries of a contact already tested.
        for (const Entry& e : entries_) {
            const Slot& slot = slots_[e.id];
            if (slot.sequences.front() != e.sequence || !slot.has_keys || !slot.keys.has_ansi_name) continue;
            if (name_words_match_prefix(slot.keys.ansi_name_words, search.words)) return e.id;
        }
        return std::nullopt;
    }
    std::optional<ContactId> best;
    for (ContactId id : name_candidates(search)) {
        const Slot& slot = slots_[id];
        // Checked before the costlier name comparison: a candidate that stands no earlier than the
        // best cannot win, and this also drops a repeat of the best itself.
        if (best && first_sequence(id) >= first_sequence(*best)) continue;
        if (slot.has_keys && slot.keys.has_ansi_name && name_matches(slot, search)) best = id;
    }
    return best;
}

std::optional<ContactId> ContactIndex::find_by_number(const std::wstring& number) const {
    return first_of(numbers_, number);
}

// Counts numbers, not occurrences: a number holding the part twice adds one. Empty texts are
// numbers that could not be cleaned.
size_t ContactIndex::count_parts(ContactId id, const std::wstring& part) const {
    size_t n = 0;
    for (const std::wstring& number : slots_[id].phones.parts)
        if (!number.empty() && number.find(part) != std::wstring::npos) ++n;
    return n;
}

const std::vector<ContactId>& ContactIndex::find_by_number_part(
    const std::wstring& part, const std::vector<std::pair<ContactId, size_t>>& also) const {
    hits_.clear();
    found_.clear();
    if (part.empty()) return found_;
    // Each entry of a matching contact, once for each of its numbers that holds the part.
    auto hit = [&](ContactId id, size_t numbers) {
        // A contact with entries 3 and 8 and two matching numbers adds four hits, which sort to 3,
        // 3, 8, 8.
        slots_[id].sequences.for_each(
            [&](std::uint64_t sequence) { hits_.insert(hits_.end(), numbers, {sequence, id}); });
    };
    // These contacts should have no phone keys here, or the search below could add their entries a
    // second time.
    for (const auto& [id, n] : also) hit(id, n);
    if (part.size() < kGram) {
        for (ContactId id = 0; id < slots_.size(); ++id)
            if (slots_[id].used && slots_[id].has_phone_keys)
                if (size_t n = count_parts(id, part)) hit(id, n);
    } else {
        // The rarest run of the part names every candidate; each is then tested whole.
        std::uint64_t rarest = gram_at(part, 0);
        size_t fewest = part_postings_.bound(rarest);
        // Stops as soon as a run has a bound of zero, since a part cannot occur where one of its
        // runs does not.
        for (size_t at = 1; fewest > 0 && at + kGram <= part.size(); ++at) {
            const std::uint64_t gram = gram_at(part, at);
            const size_t n = part_postings_.bound(gram);
            if (n < fewest) {
                rarest = gram;
                fewest = n;
            }
        }
        part_postings_.for_each(rarest, [&](ContactId id) {
            if (size_t n = count_parts(id, part)) hit(id, n);
        });
    }
    // Pairs sort by sequence first, which restores list order whatever order the contacts were
    // found in.
    std::sort(hits_.begin(), hits_.end());
    for (const auto& h : hits_) found_.push_back(h.second);
    return found_;
}

}  // namespace tec::addressbook
