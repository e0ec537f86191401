#include "emailcomponent/rules/registry_node.h"

#include <vector>

namespace tec::rules {

namespace {

constexpr REGSAM kAccess = KEY_READ | KEY_WRITE;  // 0x2001F, as the options key is opened

bool is_link(HKEY key) {
    DWORD type = 0;
    return RegQueryValueExW(key, L"SymbolicLinkValue", nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS &&
           type == REG_LINK;
}

}  // namespace

std::unique_ptr<Win32RegistryNode> Win32RegistryNode::OpenExisting(HKEY root, const std::wstring& path) {
    kit::win::UniqueHKey key;
    if (RegOpenKeyExW(root, path.c_str(), 0, kAccess, key.put()) != ERROR_SUCCESS) return nullptr;
    return std::make_unique<Win32RegistryNode>(std::move(key));
}

std::unique_ptr<RegistryNode> Win32RegistryNode::Open(const std::wstring& name) {
    kit::win::UniqueHKey key;
    if (RegOpenKeyExW(key_.get(), name.c_str(), REG_OPTION_OPEN_LINK, kAccess, key.put()) != ERROR_SUCCESS)
        return nullptr;
    if (is_link(key.get())) return nullptr;
    return std::make_unique<Win32RegistryNode>(std::move(key));
}

std::unique_ptr<RegistryNode> Win32RegistryNode::Create(const std::wstring& name) {
    kit::win::UniqueHKey key;
    if (RegCreateKeyExW(key_.get(), name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, kAccess, nullptr, key.put(),
                        nullptr) != ERROR_SUCCESS)
        return nullptr;
    return std::make_unique<Win32RegistryNode>(std::move(key));
}

std::optional<std::wstring> Win32RegistryNode::ReadText(const std::wstring& name) {
    std::vector<wchar_t> buffer(256);
    for (;;) {
        DWORD type = 0;
        DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
        const LSTATUS status = RegQueryValueExW(key_.get(), name.c_str(), nullptr, &type,
                                                reinterpret_cast<BYTE*>(buffer.data()), &bytes);
        if (status == ERROR_MORE_DATA) {
            // The value may grow between two reads: ask again with what it needs now.
            buffer.resize(bytes / sizeof(wchar_t) + 2);
            continue;
        }
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
        const size_t chars = bytes / sizeof(wchar_t);
        std::wstring text(buffer.data(), chars);
        const size_t end = text.find(L'\0');
        if (end != std::wstring::npos) text.resize(end);
        return text;
    }
}

std::optional<uint32_t> Win32RegistryNode::ReadNumber(const std::wstring& name) {
    DWORD type = 0;
    DWORD value = 0;
    DWORD bytes = sizeof(value);
    if (RegQueryValueExW(key_.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || bytes != sizeof(value))
        return std::nullopt;
    return value;
}

void Win32RegistryNode::WriteText(const std::wstring& name, const std::wstring& value) {
    RegSetValueExW(key_.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void Win32RegistryNode::WriteNumber(const std::wstring& name, uint32_t value) {
    const DWORD v = value;
    RegSetValueExW(key_.get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof(v));
}

void Win32RegistryNode::DeleteTree(const std::wstring& name) {
    kit::win::UniqueHKey key;
    if (RegOpenKeyExW(key_.get(), name.c_str(), REG_OPTION_OPEN_LINK, kAccess, key.put()) != ERROR_SUCCESS) return;
    // A link is left alone: deleting through it would empty the key it leads to (and the
    // readers never follow it).
    if (is_link(key.get())) return;
    key.reset();
    RegDeleteTreeW(key_.get(), name.c_str());
}

}  // namespace tec::rules
