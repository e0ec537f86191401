/*
 * Wraps the registry calls so that keys come back in owning holders and reads come back as
 * optionals. Opening and reading report every failure alike, as an empty holder or nullopt, while
 * writing and deleting return the system's status. An empty value name is passed on as null, which
 * means the key's default value.
 */
#include "kit/win/registry.h"

#include <vector>

namespace kit::win {

UniqueHKey open_key(HKEY root, const std::wstring& path, REGSAM access) {
    UniqueHKey key;
    if (RegOpenKeyExW(root, path.c_str(), 0, access, key.put()) != ERROR_SUCCESS) key.reset();
    return key;
}

UniqueHKey create_key(HKEY root, const std::wstring& path, REGSAM access) {
    UniqueHKey key;
    // Creates missing keys along the path too, and opens the key when it already exists.
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, access, nullptr, key.put(), nullptr) != ERROR_SUCCESS)
        key.reset();
    return key;
}

LSTATUS set_string(HKEY key, const std::wstring& name, const std::wstring& value) {
    // The size is in bytes and counts the terminator: "ab" is stored as (2 + 1) * 2 = 6 bytes.
    return RegSetValueExW(key, name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

LSTATUS set_dword(HKEY key, const std::wstring& name, DWORD value) {
    return RegSetValueExW(key, name.empty() ? nullptr : name.c_str(), 0, REG_DWORD,
                          reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

std::optional<std::wstring> get_string(HKEY key, const std::wstring& name) {
    DWORD type = 0, size = 0;
    const wchar_t* value_name = name.empty() ? nullptr : name.c_str();
    // The first call fetches only the type and the size in bytes. If the value outgrows the buffer
    // before the second call, that call fails and the result is nullopt.
    if (RegQueryValueExW(key, value_name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
    // REG_EXPAND_SZ text is returned as stored, with its %variables% not expanded.
    if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key, value_name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // Stored text may end with no terminator, one or several, so trailing nulls are cut by hand:
    // "ab" in 6 bytes gives 3 characters, then 2.
    size_t chars = size / sizeof(wchar_t);
    while (chars > 0 && buffer[chars - 1] == L'\0') --chars;
    return std::wstring(buffer.data(), chars);
}

std::optional<DWORD> get_dword(HKEY key, const std::wstring& name) {
    DWORD type = 0, value = 0, size = sizeof(value);
    // Data longer than four bytes makes the call fail; shorter or equal data of another type is
    // turned away by the type check.
    if (RegQueryValueExW(key, name.empty() ? nullptr : name.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return std::nullopt;
    return value;
}

// True only if the key opens for reading, so a key this user may not read counts as absent.
bool key_exists(HKEY root, const std::wstring& path) { return static_cast<bool>(open_key(root, path)); }

LSTATUS delete_tree(HKEY root, const std::wstring& path) {
    // An empty path would name root itself and empty it.
    if (path.empty()) return ERROR_INVALID_PARAMETER;
    LSTATUS status = RegDeleteTreeW(root, path.c_str());
    // If the tree call has already removed the key itself, this one reports ERROR_FILE_NOT_FOUND,
    // which the return turns into success, as it does for a path that was not there.
    if (status == ERROR_SUCCESS) status = RegDeleteKeyW(root, path.c_str());
    return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

}  // namespace kit::win
