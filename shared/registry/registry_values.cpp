/*
 * Moves single values between Variants and the registry, with the key open for one call at a time.
 * On writing, the Variant's type picks the registry type, and on reading the registry type picks
 * the Variant's, so a number comes back as a number and a text as a text. A failed read gives the
 * empty text, which cSimpleReg takes as its cue for the default.
 */
#include "shared/registry/registry_values.h"

#include <vector>

#include "kit/win/registry.h"
#include "shared/runtime/fault.h"
#include "shared/runtime/late_object.h"
#include "shared/runtime/text_replace.h"

namespace shared {

// Windows defines its predefined roots with the same sign extension: 0x80000001 becomes
// 0xFFFFFFFF80000001 on 64-bit.
HKEY root_key(long root) noexcept { return reinterpret_cast<HKEY>(static_cast<LONG_PTR>(root)); }

namespace {
// The callers' paths end with "\"; the registry wants none.
std::wstring key_path(std::wstring path) {
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    return path;
}
}  // namespace

}  // namespace shared

namespace modAPI {

using kit::com::Variant;

bool fncRegKeyExists(long root, const std::wstring& key) {
    return static_cast<bool>(kit::win::open_key(shared::root_key(root), shared::key_path(key)));
}

Variant fncRegRead(long root, const std::wstring& key, const std::wstring& name) {
    const Variant empty(L"");
    kit::win::UniqueHKey handle = kit::win::open_key(shared::root_key(root), shared::key_path(key), KEY_QUERY_VALUE);
    if (!handle) return empty;
    // An empty name selects the key's unnamed default value.
    const wchar_t* value_name = name.empty() ? nullptr : name.c_str();
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(handle.get(), value_name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return empty;
    if (type == REG_SZ) {
        // The last character is not offered to the call below, so the text ends in a NUL even if
        // it was stored without one. "0042" with its NUL takes 10 bytes and gets 6 characters.
        std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
        DWORD got = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t));
        // The value can change between the two calls, so the type is checked again; one that has
        // grown fails here and reads as empty.
        if (RegQueryValueExW(handle.get(), value_name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                             &got) != ERROR_SUCCESS ||
            type != REG_SZ)
            return empty;
        return Variant(std::wstring(buffer.data()));  // up to the first NUL
    }
    if (type == REG_DWORD) {
        DWORD value = 0, got = sizeof(value);
        if (RegQueryValueExW(handle.get(), value_name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &got) !=
                ERROR_SUCCESS ||
            type != REG_DWORD)
            return empty;
        // 0xFFFFFFFF comes back as -1, the stored form of True.
        return Variant(static_cast<long>(value));
    }
    return empty;
}

void subRegWrite(long root, const std::wstring& key, const std::wstring& name, const Variant& value) {
    kit::win::UniqueHKey handle = kit::win::create_key(shared::root_key(root), shared::key_path(key), KEY_SET_VALUE);
    if (value.vt() == VT_BSTR) {
        if (handle) kit::win::set_string(handle.get(), name, shared::trim_blanks(kit::com::to_wstring(V_BSTR(&value.get()))));
        return;
    }
    long number = 0;
    if (value.vt() != VT_EMPTY) {
        try {
            number = shared::number_of(value);
        } catch (...) {
            // The key path created above stays, but the value is not written.
            handle.reset();
            throw;
        }
    }
    if (handle) kit::win::set_dword(handle.get(), name, static_cast<DWORD>(number));
}

}  // namespace modAPI
