// cSimpleReg: one registry key (a root and a path) whose values are read and written by
// name, through fncRegRead and subRegWrite.
//
// Holds no handle; single-threaded use by its owner.
#pragma once

#include <string>

#include "kit/com/late_call.h"
#include "kit/com/variant.h"

namespace shared {

constexpr long kHkeyCurrentUser = static_cast<long>(0x80000001UL);
constexpr long kHkeyLocalMachine = static_cast<long>(0x80000002UL);

class cSimpleReg {
public:
    // The key path below the root, with or without a trailing "\".
    std::wstring RegPath = L"Software\\Tolvo\\Toolbars\\Web\\";
    long RegRoot = kHkeyCurrentUser;

    // The stored value; `DefaultValue` when the value is missing, empty or of another
    // type (the read gives the empty text). A stored number is never replaced.
    kit::com::Variant ReadValue(const std::wstring& Key,
                                const kit::com::Variant& DefaultValue = kit::com::missing()) const;
    // Writes the value (texts as REG_SZ, numbers and Booleans as REG_DWORD); raises a
    // Fault for a value that is neither a text nor converts to a 32-bit integer.
    void WriteValue(const std::wstring& Key, const kit::com::Variant& Value) const;
};

}  // namespace shared
