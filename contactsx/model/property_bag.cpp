/*
 * Stores properties in two sorted vectors: names of the protocol under their index in kKnownNames,
 * other names as text. Find and Set both ask KnownNumber which vector applies and then search it
 * by halves, so a name lives in just one of them. Properties joins the two again and sorts by
 * name.
 */
#include "contactsx/model/property_bag.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "contactsx/model/vocabulary.h"

namespace TCX::Obj {

namespace {

namespace W = Words;

// The property names of the protocol.
const std::wstring* const kKnownNames[] = {
    &W::HANDLE,      &W::FULLNAME,    &W::DISPLAYNAME,   &W::PHONE_HOME,   &W::PHONE_OFFICE,
    &W::PHONE_MOBILE, &W::ONLINESTATUS, &W::CAN_LEAVE_VM, &W::BUDDYSTATUS,  &W::ISBLOCKED,
    &W::IS_CF_ACTIVE, &W::ISAUTHORIZED, &W::COUNTRY,     &W::CITY,         &W::NAME,
    &W::STATUS,      &W::ID,          &W::CAPTION,       &W::ICON,         &W::ENABLE_MULTIPLE_CONTACTS,
    &W::PSTN_BALANCE, &W::PSTN_BALANCE_CURRENCY};
constexpr int kUnknown = -1;

// The name's number; callers mostly pass the vocabulary's own strings, found by address.
int KnownNumber(const std::wstring& name) {
    for (size_t i = 0; i < std::size(kKnownNames); ++i)
        if (kKnownNames[i] == &name) return static_cast<int>(i);
    // Built once, on the first call that no address settles.
    static const std::unordered_map<std::wstring, int> numbers = [] {
        std::unordered_map<std::wstring, int> table;
        for (size_t i = 0; i < std::size(kKnownNames); ++i) table.emplace(*kKnownNames[i], static_cast<int>(i));
        return table;
    }();
    const auto found = numbers.find(name);
    return found == numbers.end() ? kUnknown : found->second;
}

bool NumberBefore(const std::pair<uint8_t, std::wstring>& pair, uint8_t number) { return pair.first < number; }
bool NameBefore(const CData::Pair& pair, const std::wstring& name) { return pair.first < name; }

}  // namespace

const std::wstring* CData::Find(const std::wstring& name) const {
    const int number = KnownNumber(name);
    if (number != kUnknown) {
        // The 22 names fit a uint8_t; a longer table must stay within 256 entries.
        const auto key = static_cast<uint8_t>(number);
        const auto at = std::lower_bound(known_.begin(), known_.end(), key, NumberBefore);
        // lower_bound gives the first entry not below the key, which may be a different one, hence
        // the equality test.
        return at != known_.end() && at->first == key ? &at->second : nullptr;
    }
    const auto at = std::lower_bound(other_.begin(), other_.end(), name, NameBefore);
    return at != other_.end() && at->first == name ? &at->second : nullptr;
}

// Leaves value untouched when the name is absent.
bool CData::Get(const std::wstring& name, std::wstring& value) const {
    const std::wstring* found = Find(name);
    if (!found) return false;
    value = *found;
    return true;
}

void CData::Set(const std::wstring& name, std::wstring value) {
    const int number = KnownNumber(name);
    if (number != kUnknown) {
        const auto key = static_cast<uint8_t>(number);
        const auto at = std::lower_bound(known_.begin(), known_.end(), key, NumberBefore);
        if (at != known_.end() && at->first == key)
            at->second = std::move(value);
        else
            known_.emplace(at, key, std::move(value));
        return;
    }
    // The search result is also the insertion point, so inserting there keeps the vector sorted,
    // as Find requires.
    const auto at = std::lower_bound(other_.begin(), other_.end(), name, NameBefore);
    if (at != other_.end() && at->first == name)
        at->second = std::move(value);
    else
        other_.emplace(at, name, std::move(value));
}

const std::wstring& CData::GetOrEmpty(const std::wstring& name) const {
    // Static, so the returned reference outlives the call. A reference to a stored value, by
    // contrast, may dangle after a later Set inserts a property.
    static const std::wstring empty;
    const std::wstring* found = Find(name);
    return found ? *found : empty;
}

std::vector<CData::Pair> CData::Properties() const {
    std::vector<Pair> pairs(other_);
    for (const auto& [number, value] : known_) pairs.emplace_back(*kKnownNames[number], value);
    // Needed because known_ is ordered by number, not by name.
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.first < b.first; });
    return pairs;
}

}  // namespace TCX::Obj
