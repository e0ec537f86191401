// The stored format of the rules: every collection (rules, filters, actions, contacts,
// phone numbers, texts) is a key whose default value holds its count as a 32-bit number
// and whose items are the subkeys "1" to "n"; the records' values are named as the
// writers below write them. Written and read over RegistryNode, a small face of one open
// registry key, so the format is free of windows and COM.
//
// The readers never create keys, read texts of any length, take numbers only from
// 32-bit number values, and stop a collection at its first missing item, so a damaged
// or hostile store gives what is sound in it and nothing more.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "emailcomponent/rules/rule_record.h"

namespace tec::rules {

// One open key. Registry errors of writes are not reported (as the format's writers do).
class RegistryNode {
public:
    virtual ~RegistryNode() = default;
    // An existing subkey, or null.
    virtual std::unique_ptr<RegistryNode> Open(const std::wstring& name) = 0;
    // The subkey, created when missing; null when it cannot be.
    virtual std::unique_ptr<RegistryNode> Create(const std::wstring& name) = 0;
    // A text value (to its first null character); nullopt when missing or not a text.
    virtual std::optional<std::wstring> ReadText(const std::wstring& name) = 0;
    // A 32-bit number value; nullopt when missing or not a 32-bit number.
    virtual std::optional<uint32_t> ReadNumber(const std::wstring& name) = 0;
    virtual void WriteText(const std::wstring& name, const std::wstring& value) = 0;
    virtual void WriteNumber(const std::wstring& name, uint32_t value) = 0;
    // Removes a subkey with everything in it; a missing one is no error.
    virtual void DeleteTree(const std::wstring& name) = 0;
};

// Writes the rules as the collection key `name` under parent: the count, then rule i under
// "i". Numbered subkeys above the count are left as they are (they are never read).
void WriteRules(RegistryNode& parent, const std::wstring& name, const std::vector<RuleRecord>& rules);
void WriteRule(RegistryNode& item, const RuleRecord& rule);
void WriteFilter(RegistryNode& item, const FilterRecord& filter);
void WriteAction(RegistryNode& item, const ActionRecord& action);
void WriteContact(RegistryNode& item, const ContactRecord& contact);

// Reads a rules collection key (ReadRules takes the collection key itself).
std::vector<RuleRecord> ReadRules(RegistryNode& rules_key);
RuleRecord ReadRule(RegistryNode& item);
FilterRecord ReadFilter(RegistryNode& item);
ActionRecord ReadAction(RegistryNode& item);
ContactRecord ReadContact(RegistryNode& item);

// The names of the format.
inline constexpr wchar_t kRulesKey[] = L"Rules";
inline constexpr wchar_t kContactPatternKey[] = L"0";

}  // namespace tec::rules
