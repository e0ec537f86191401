#include "contactsx/model/property_bag.h"

namespace TCX::Obj {

bool CData::Get(const std::wstring& name, std::wstring& value) const {
    const auto found = properties_.find(name);
    if (found == properties_.end()) return false;
    value = found->second;
    return true;
}

void CData::Set(const std::wstring& name, const std::wstring& value) { properties_[name] = value; }

const std::wstring& CData::GetOrEmpty(const std::wstring& name) const {
    static const std::wstring empty;
    const auto found = properties_.find(name);
    return found == properties_.end() ? empty : found->second;
}

}  // namespace TCX::Obj
