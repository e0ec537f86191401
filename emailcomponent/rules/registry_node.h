// RegistryNode over a Win32 registry key. Subkeys are opened without following symbolic
// links, so a stored link cannot lead the readers elsewhere in the registry (or round in
// a loop): a link reads as a missing item.
// Threads: any; one node is used by one thread at a time.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "emailcomponent/rules/rule_store.h"
#include "kit/win/handle.h"

namespace tec::rules {

class Win32RegistryNode final : public RegistryNode {
public:
    explicit Win32RegistryNode(kit::win::UniqueHKey key) : key_(std::move(key)) {}

    // root\path opened for reading and writing (not created); null when it cannot be.
    static std::unique_ptr<Win32RegistryNode> OpenExisting(HKEY root, const std::wstring& path);

    std::unique_ptr<RegistryNode> Open(const std::wstring& name) override;
    std::unique_ptr<RegistryNode> Create(const std::wstring& name) override;
    std::optional<std::wstring> ReadText(const std::wstring& name) override;
    std::optional<uint32_t> ReadNumber(const std::wstring& name) override;
    void WriteText(const std::wstring& name, const std::wstring& value) override;
    void WriteNumber(const std::wstring& name, uint32_t value) override;
    void DeleteTree(const std::wstring& name) override;

    HKEY get() const { return key_.get(); }

private:
    kit::win::UniqueHKey key_;
};

}  // namespace tec::rules
