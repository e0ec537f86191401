/*
 * Passes reads and writes of one key to the registry functions and adds a default to reads.
 */
#include "shared/registry/simple_reg.h"

#include "shared/registry/registry_values.h"
#include "shared/runtime/late_object.h"

namespace shared {

kit::com::Variant cSimpleReg::ReadValue(const std::wstring& Key, const kit::com::Variant& DefaultValue) const {
    kit::com::Variant value = modAPI::fncRegRead(RegRoot, RegPath, Key);
    // A stored 0 is a number and not an empty text, so it is returned.
    if (value.vt() == VT_BSTR && SysStringLen(V_BSTR(&value.get())) == 0) return DefaultValue;
    return value;
}

void cSimpleReg::WriteValue(const std::wstring& Key, const kit::com::Variant& Value) const {
    modAPI::subRegWrite(RegRoot, RegPath, Key, Value);
}

}  // namespace shared
