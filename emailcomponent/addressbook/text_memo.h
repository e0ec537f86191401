// What a finder made of a search text (its cleaned number, its prepared name), remembered
// so a text searched again is not prepared again. Looked up by a hash of the text without
// copying it; holds at most kCapacity texts, and starts afresh when full.
// Not thread-safe: used on the thread of its collection.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "emailcomponent/addressbook/posting_table.h"

namespace tec::addressbook {

template <class Value>
class TextMemo {
public:
    static constexpr size_t kCapacity = 1024;

    // The value remembered for the text, or null.
    const Value* find(std::wstring_view text) const {
        auto it = entries_.find(key_of(text));
        return it != entries_.end() && it->second.text == text ? &it->second.value : nullptr;
    }
    // Remembers the value for the text; the reference stays valid until the next put or clear.
    const Value& put(std::wstring_view text, Value value) {
        if (entries_.size() >= kCapacity) entries_.clear();
        Entry& entry = entries_[key_of(text)];
        entry.text.assign(text);
        entry.value = std::move(value);
        return entry.value;
    }
    void clear() { entries_.clear(); }

private:
    struct Entry {
        std::wstring text;
        Value value;
    };
    static std::uint64_t key_of(std::wstring_view text) { return hash_bytes(text.data(), text.size() * sizeof(wchar_t)); }

    std::unordered_map<std::uint64_t, Entry> entries_;
};

}  // namespace tec::addressbook
