// A registry tree in memory behind RegistryNode, for the stored format's tests: values of
// any type, keys made only by Create, and a count of the keys made.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "emailcomponent/rules/rule_store.h"

namespace tec::rules::testing {

// Stands for a stored value that is neither a text nor a 32-bit number; ReadText and ReadNumber
// both answer nullopt for it.
struct Binary {
    std::vector<unsigned char> bytes;
    bool operator==(const Binary& o) const { return bytes == o.bytes; }
};
using Value = std::variant<std::wstring, uint32_t, Binary>;

// Subkeys are held by shared_ptr, so a MemoryNode that is still open keeps its key alive after
// DeleteTree has taken it out of the parent.
struct MemoryKey {
    std::map<std::wstring, Value> values;
    std::map<std::wstring, std::shared_ptr<MemoryKey>> subkeys;
};

class MemoryNode final : public RegistryNode {
public:
    // The counter is borrowed, not owned: it must outlive this node and every node opened or
    // created from it, since they all increment the same int.
    MemoryNode(std::shared_ptr<MemoryKey> key, int* keys_made) : key_(std::move(key)), keys_made_(keys_made) {}

    std::unique_ptr<RegistryNode> Open(const std::wstring& name) override {
        // Uses find rather than operator[], which would insert an empty slot; reading therefore
        // leaves the tree and the counter unchanged.
        auto it = key_->subkeys.find(name);
        if (it == key_->subkeys.end()) return nullptr;
        return std::make_unique<MemoryNode>(it->second, keys_made_);
    }
    std::unique_ptr<RegistryNode> Create(const std::wstring& name) override {
        // operator[] puts a null pointer in for a new name, so a null slot means the key is new
        // and is counted. An existing key is handed back with its contents and is not counted
        // again.
        auto& slot = key_->subkeys[name];
        if (!slot) {
            slot = std::make_shared<MemoryKey>();
            ++*keys_made_;
        }
        return std::make_unique<MemoryNode>(slot, keys_made_);
    }
    std::optional<std::wstring> ReadText(const std::wstring& name) override {
        auto it = key_->values.find(name);
        if (it == key_->values.end()) return std::nullopt;
        // No conversion is made: a number stored under this name gives nullopt, not its digits.
        if (const auto* text = std::get_if<std::wstring>(&it->second)) return *text;
        return std::nullopt;
    }
    std::optional<uint32_t> ReadNumber(const std::wstring& name) override {
        auto it = key_->values.find(name);
        if (it == key_->values.end()) return std::nullopt;
        if (const auto* number = std::get_if<uint32_t>(&it->second)) return *number;
        return std::nullopt;
    }
    void WriteText(const std::wstring& name, const std::wstring& value) override { key_->values[name] = value; }
    void WriteNumber(const std::wstring& name, uint32_t value) override { key_->values[name] = value; }
    void DeleteTree(const std::wstring& name) override { key_->subkeys.erase(name); }

private:
    std::shared_ptr<MemoryKey> key_;
    int* keys_made_;
};

}  // namespace tec::rules::testing
