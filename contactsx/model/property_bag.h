// The property bag under every model object: property names to values, both UTF-16,
// names compared exactly.
//
// Pure logic: no COM, no windows. Threads: the host's user-interface thread only.
#pragma once

#include <map>
#include <string>

namespace TCX::Obj {

class CData {
public:
    // True and the value when the name is present.
    bool Get(const std::wstring& name, std::wstring& value) const;
    // Inserts the pair or overwrites the value.
    void Set(const std::wstring& name, const std::wstring& value);
    // The value, or an empty text when the name is absent: an absent and an empty property
    // read the same.
    const std::wstring& GetOrEmpty(const std::wstring& name) const;

    using Map = std::map<std::wstring, std::wstring>;
    const Map& Properties() const noexcept { return properties_; }

private:
    Map properties_;
};

}  // namespace TCX::Obj
