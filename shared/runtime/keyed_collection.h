// KeyedCollection: what the VB-style code keeps in a Collection (the contact folders by
// path, the folder watchers by entry ID, the toolbars by number): items in the order they
// were added, reached by position (from 1) or by key, keys compared without regard to
// letter case. And the look-ups that test for an item, fncCheckCollExists(2).
//
// Single-threaded use by its owner.
#pragma once

#include <cwctype>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shared/runtime/fault.h"
#include "shared/runtime/trace.h"

namespace shared {

constexpr HRESULT kKeyInUse = static_cast<HRESULT>(0x800A01C9L);       // 457
constexpr HRESULT kInvalidArgument = static_cast<HRESULT>(0x800A0005L);  // 5
constexpr HRESULT kSubscriptOutOfRange = static_cast<HRESULT>(0x800A0009L);  // 9

inline bool same_key(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

template <class T>
class KeyedCollection {
public:
    long Count() const noexcept { return static_cast<long>(items_.size()); }
    bool empty() const noexcept { return items_.empty(); }

    // A key already in use is error 457, as VB's Collection.Add raises it.
    void Add(T item, const std::wstring& key, long line = __builtin_LINE()) {
        if (find(key) != items_.end())
            throw Fault(kKeyInUse, L"This key is already associated with an element of this collection", line);
        items_.push_back({key, std::move(item)});
    }
    // By position from 1 (error 9 outside) or by key (error 5 when missing).
    T& Item(long index, long line = __builtin_LINE()) { return at(index, line)->item; }
    T& Item(const std::wstring& key, long line = __builtin_LINE()) { return by_key(key, line)->item; }
    void Remove(long index, long line = __builtin_LINE()) { items_.erase(at(index, line)); }
    void Remove(const std::wstring& key, long line = __builtin_LINE()) { items_.erase(by_key(key, line)); }
    void Clear() noexcept { items_.clear(); }

    // The item under a key, or null.
    const T* find_item(const std::wstring& key) const {
        auto it = find(key);
        return it == items_.end() ? nullptr : &it->item;
    }

    struct Entry {
        std::wstring key;
        T item;
    };
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    using Items = std::vector<Entry>;
    typename Items::const_iterator find(const std::wstring& key) const {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (same_key(it->key, key)) return it;
        return items_.end();
    }
    typename Items::iterator at(long index, long line) {
        if (index < 1 || index > Count()) throw Fault(kSubscriptOutOfRange, L"Subscript out of range", line);
        return items_.begin() + (index - 1);
    }
    typename Items::iterator by_key(const std::wstring& key, long line) {
        auto it = find(key);
        if (it == items_.end()) throw Fault(kInvalidArgument, L"Invalid procedure call or argument", line);
        return items_.begin() + (it - items_.cbegin());
    }

    Items items_;
};

// Whether an item counts as there: an object that is set, a text that is not empty.
inline bool item_present(const std::wstring& text) { return !text.empty(); }
template <class P>
auto item_present(const P& pointer) -> decltype(static_cast<bool>(pointer)) {
    return static_cast<bool>(pointer);
}

}  // namespace shared

namespace modScriptingReplacements {

// True when the collection holds, under the key, an object or a non-empty text. A
// missing collection is traced as "objColl Is Nothing"; a missing key gives False quietly.
template <class T>
bool fncCheckCollExists(const shared::KeyedCollection<T>* collection, const std::wstring& key) {
    if (!collection) {
        modAPI::subTraceError(L"modScriptingReplacements::fncCheckCollExists", L"objColl Is Nothing");
        return false;
    }
    const T* item = collection->find_item(key);
    return item && shared::item_present(*item);
}

// The same, tracing a failed look-up as handled.
template <class T>
bool fncCheckCollExists2(const shared::KeyedCollection<T>* collection, const std::wstring& key) {
    if (!collection) {
        modAPI::subTraceError(L"modScriptingReplacements::fncCheckCollExists2", L"objColl Is Nothing");
        return false;
    }
    const T* item = collection->find_item(key);
    if (item && shared::item_present(*item)) return true;
    modAPI::subTraceInfo(L"modScriptingReplacements::fncCheckCollExists2", L"Exception handled!");
    return false;
}

}  // namespace modScriptingReplacements
