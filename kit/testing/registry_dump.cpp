/*
 * Flattens a registry tree into a sorted map, so that two states can be compared as plain text.
 */
#include "kit/testing/registry_dump.h"

#include "kit/win/registry.h"

namespace kit::testing {

// Goes depth first and adds to out without clearing it. A key that cannot be opened adds nothing.
void dump_registry(HKEY root, const std::wstring& path, std::map<std::wstring, std::wstring>& out) {
    auto key = kit::win::open_key(root, path);
    if (!key) return;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD name_len = 256, type = 0;
        BYTE data[2048];
        DWORD size = sizeof data;
        if (RegEnumValueW(key.get(), i, name, &name_len, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
        // The bar separates key from value name, as in "Key\Sub|Name".
        out[path + L"|" + name] = type == REG_SZ ? std::wstring(reinterpret_cast<wchar_t*>(data)) : L"?";
    }
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD name_len = 256;
        if (RegEnumKeyExW(key.get(), i, name, &name_len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        const std::wstring sub = path.empty() ? name : path + L"\\" + name;
        // Gives the key an entry of its own, so that one without values still shows up.
        out[sub] = L"";
        dump_registry(root, sub, out);
    }
}

}  // namespace kit::testing
