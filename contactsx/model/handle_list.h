// An ordered sequence of held model objects (users, calls, chats) with lookup by "HANDLE":
// the first object of the sequence with that handle, found through an index that every
// change of the sequence keeps current.
//
// An object's "HANDLE" is set before it joins a list and the protocol never changes it
// afterwards; should it be changed anyway, a lookup that hits an object whose handle no
// longer matches rebuilds the index (Reindex does it at once).
//
// Pure logic: no COM, no windows. Threads: the host's user-interface thread only.
#pragma once

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "contactsx/model/ref_counted.h"
#include "contactsx/model/vocabulary.h"

namespace TCX {

template <class T>
class THandleList {
public:
    using Ref = TRef<T>;
    using Items = std::vector<Ref>;

    const Items& items() const noexcept { return items_; }
    size_t size() const noexcept { return items_.size(); }
    bool empty() const noexcept { return items_.empty(); }
    typename Items::const_iterator begin() const noexcept { return items_.begin(); }
    typename Items::const_iterator end() const noexcept { return items_.end(); }
    const Ref& operator[](size_t at) const { return items_[at]; }

    // The list becomes exactly these objects, in this order.
    void Assign(Items items) {
        items_ = std::move(items);
        Reindex();
    }
    void Append(Ref item) {
        if (!item) return;
        items_.push_back(item);
        index_.emplace(item->GetOrEmpty(Words::HANDLE), item.get());
    }
    // Removes this very object (every place it holds).
    void Remove(const T* item) {
        const auto old_size = items_.size();
        items_.erase(std::remove_if(items_.begin(), items_.end(), [item](const Ref& r) { return r.get() == item; }),
                     items_.end());
        if (items_.size() != old_size) Reindex();
    }
    void Clear() {
        items_.clear();
        index_.clear();
    }

    // The first object whose "HANDLE" equals the handle exactly, or none.
    Ref Find(const std::wstring& handle) {
        auto found = index_.find(handle);
        if (found != index_.end() && found->second->GetOrEmpty(Words::HANDLE) != handle) {
            Reindex();
            found = index_.find(handle);
        }
        return found == index_.end() ? Ref() : Ref(found->second);
    }
    // The list's own reference to that very object, or none.
    Ref FindObject(const T* item) const {
        for (const auto& held : items_)
            if (held.get() == item) return held;
        return Ref();
    }

    void Reindex() {
        index_.clear();
        index_.reserve(items_.size());
        // emplace keeps the first object of each handle.
        for (const auto& item : items_) index_.emplace(item->GetOrEmpty(Words::HANDLE), item.get());
    }

private:
    Items items_;
    std::unordered_map<std::wstring, T*> index_;
};

}  // namespace TCX
