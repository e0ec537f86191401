#include "options_key.h"

#include "kit/win/handle.h"

namespace dlgsettings_testing {

std::wstring own_host(const wchar_t* base) { return base + std::to_wstring(GetCurrentProcessId()); }

OptionsKey::OptionsKey(std::wstring host) : host_(std::move(host)) { remove(); }

OptionsKey::~OptionsKey() { remove(); }

bool OptionsKey::exists() const {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

StoredValues OptionsKey::values() const {
    StoredValues all;
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path().c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS) return all;
    kit::win::UniqueHKey key(raw);
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD name_size = 256, type = 0, size = 0;
        if (RegEnumValueW(raw, i, name, &name_size, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
        std::vector<BYTE> data(size + 2);
        name_size = 256;
        DWORD got = size;
        RegEnumValueW(raw, i, name, &name_size, nullptr, &type, data.data(), &got);
        StoredValue value;
        value.type = type;
        if (type == REG_SZ) value.text = reinterpret_cast<const wchar_t*>(data.data());
        if (type == REG_DWORD) value.number = *reinterpret_cast<const DWORD*>(data.data());
        all[name] = value;
    }
    return all;
}

void OptionsKey::set(const std::wstring& name, const StoredValue& value) const {
    HKEY raw = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, path().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &raw, nullptr);
    kit::win::UniqueHKey key(raw);
    if (value.type == REG_DWORD)
        RegSetValueExW(raw, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value.number), sizeof(DWORD));
    else
        RegSetValueExW(raw, name.c_str(), 0, value.type, reinterpret_cast<const BYTE*>(value.text.c_str()),
                       static_cast<DWORD>((value.text.size() + 1) * sizeof(wchar_t)));
}

void OptionsKey::set_binary(const std::wstring& name, const std::vector<BYTE>& data) const {
    HKEY raw = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, path().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &raw, nullptr);
    kit::win::UniqueHKey key(raw);
    RegSetValueExW(raw, name.c_str(), 0, REG_BINARY, data.data(), static_cast<DWORD>(data.size()));
}

void OptionsKey::remove() const { RegDeleteTreeW(HKEY_CURRENT_USER, path().c_str()); }

}  // namespace dlgsettings_testing
