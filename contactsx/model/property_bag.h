// The property bag under every model object: property names to values, both UTF-16,
// names compared exactly.
//
// 5,000 contacts of a dozen properties arrive in one line, so the protocol's own property
// names are not stored with every object: a value of one of them is kept under the name's
// number, and only other names are stored as text.
//
// Pure logic: no COM, no windows. Threads: the host's user-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace TCX::Obj {

class CData {
public:
    using Pair = std::pair<std::wstring, std::wstring>;

    // True and the value when the name is present.
    bool Get(const std::wstring& name, std::wstring& value) const;
    // Inserts the pair or overwrites the value.
    void Set(const std::wstring& name, std::wstring value);
    // The value, or an empty text when the name is absent: an absent and an empty property
    // read the same.
    const std::wstring& GetOrEmpty(const std::wstring& name) const;

    // Room for that many properties without growing.
    void Reserve(size_t count) { known_.reserve(count); }
    // Every pair, in name order.
    std::vector<Pair> Properties() const;

private:
    const std::wstring* Find(const std::wstring& name) const;

    std::vector<std::pair<uint8_t, std::wstring>> known_;  // by the name's number
    std::vector<Pair> other_;                              // by name
};

}  // namespace TCX::Obj
