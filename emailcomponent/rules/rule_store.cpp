/*
 * Turns rule records into a tree of keys and back again. Writing and reading walk the same
 * nesting, from rules to filters and actions, then contacts, then phone numbers and texts; two
 * templates do the counting and numbering at each level, and a per-item function handles one
 * numbered subkey. Each reader mirrors its writer by value name, so a name or encoding changed on
 * one side must change on the other. Nothing is kept between calls: all state is in the
 * RegistryNode passed in. Missing values read as zero or empty text.
 */
#include "emailcomponent/rules/rule_store.h"

#include <functional>

namespace tec::rules {

namespace {

constexpr uint32_t kStoredTrue = 0xFFFFFFFFu;  // VARIANT_TRUE widened with its sign

// Negative enumeration values survive the round trip: kFilterMatchUnknown, -1, is stored as
// 0xFFFFFFFF, and loaded goes through int32_t so that it comes back as -1 even where long is wider
// than 32 bits.
uint32_t stored(long value) { return static_cast<uint32_t>(value); }
long loaded(uint32_t value) { return static_cast<long>(static_cast<int32_t>(value)); }

// A missing value and one of another type both become 0, so a filter without Match reads as
// kFilterMatchEqual and a rule without Trigger as kTriggerUnknown.
long number_of(RegistryNode& key, const wchar_t* name) { return loaded(key.ReadNumber(name).value_or(0)); }
std::wstring text_of(RegistryNode& key, const wchar_t* name) { return key.ReadText(name).value_or(std::wstring()); }

template <class T>
void write_collection(RegistryNode& parent, const std::wstring& name, const std::vector<T>& items,
                      const std::function<void(RegistryNode&, const T&)>& write_item) {
    auto key = parent.Create(name);
    if (!key) return;
    // The count alone decides how many items exist for the reader: when a list shrinks from 5
    // items to 3, the old subkeys 4 and 5 stay but fall outside it.
    key->WriteNumber(L"", static_cast<uint32_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        if (auto item = key->Create(std::to_wstring(i + 1))) write_item(*item, items[i]);
}

// Items 1 to the stored count, as far as they are there: the first missing item ends the
// collection, so a count that is larger than what is stored makes nothing up.
template <class T>
std::vector<T> read_items(RegistryNode& key, const std::function<T(RegistryNode&)>& read_item) {
    std::vector<T> items;
    const uint32_t count = key.ReadNumber(L"").value_or(0);
    // The i != 0 test ends the loop when i wraps round: with a stored count of 0xFFFFFFFF, i <=
    // count holds for every uint32_t value.
    for (uint32_t i = 1; i <= count && i != 0; ++i) {
        auto item = key.Open(std::to_wstring(i));
        if (!item) break;
        items.push_back(read_item(*item));
    }
    return items;
}

// A missing collection key gives the same empty vector as a count of 0, so callers cannot tell the
// two apart.
template <class T>
std::vector<T> read_collection(RegistryNode& parent, const wchar_t* name,
                               const std::function<T(RegistryNode&)>& read_item) {
    auto key = parent.Open(name);
    return key ? read_items<T>(*key, read_item) : std::vector<T>();
}

// A text item keeps its text in the default value of its own numbered key, one level below the
// default value that holds the collection's count, so the two do not collide.
void write_text_item(RegistryNode& item, const std::wstring& text) { item.WriteText(L"", text); }
std::wstring read_text_item(RegistryNode& item) { return text_of(item, L""); }

void write_phone(RegistryNode& item, const PhoneRecord& phone) {
    item.WriteText(L"NumberToCall", phone.number_to_call);
    item.WriteText(L"NumberToDisplay", phone.number_to_display);
    item.WriteText(L"Name", phone.name);
    item.WriteNumber(L"IsFax", phone.is_fax ? kStoredTrue : 0);
    item.WriteNumber(L"IsMobile", phone.is_mobile ? kStoredTrue : 0);
}

PhoneRecord read_phone(RegistryNode& item) {
    PhoneRecord phone;
    phone.number_to_call = text_of(item, L"NumberToCall");
    phone.number_to_display = text_of(item, L"NumberToDisplay");
    phone.name = text_of(item, L"Name");
    // Any nonzero number is true, so a flag stored as 1 reads the same as the 0xFFFFFFFF that
    // write_phone stores.
    phone.is_fax = number_of(item, L"IsFax") != 0;
    phone.is_mobile = number_of(item, L"IsMobile") != 0;
    return phone;
}

}  // namespace

// Serves both a filter's contact pattern and an action's recipients, so a change to this layout
// affects both places.
void WriteContact(RegistryNode& item, const ContactRecord& contact) {
    item.WriteText(L"FirstName", contact.first_name);
    item.WriteText(L"FullName", contact.full_name);
    item.WriteText(L"TolvoName", contact.tolvo_name);
    write_collection<PhoneRecord>(item, L"PhoneNumbers", contact.phone_numbers, write_phone);
    write_collection<std::wstring>(item, L"Emails", contact.emails, write_text_item);
    write_collection<std::wstring>(item, L"Countries", contact.countries, write_text_item);
}

ContactRecord ReadContact(RegistryNode& item) {
    ContactRecord contact;
    contact.first_name = text_of(item, L"FirstName");
    contact.full_name = text_of(item, L"FullName");
    contact.tolvo_name = text_of(item, L"TolvoName");
    contact.phone_numbers = read_collection<PhoneRecord>(item, L"PhoneNumbers", read_phone);
    contact.emails = read_collection<std::wstring>(item, L"Emails", read_text_item);
    contact.countries = read_collection<std::wstring>(item, L"Countries", read_text_item);
    return contact;
}

void WriteFilter(RegistryNode& item, const FilterRecord& filter) {
    item.WriteNumber(L"Match", stored(filter.match));
    if (const auto* text = std::get_if<std::wstring>(&filter.pattern)) {
        item.WriteText(L"Pattern", *text);
    } else if (std::holds_alternative<ContactRecord>(filter.pattern)) {
        // The text is emptied because ReadFilter prefers a nonempty Pattern; an older text left in
        // this key would hide the contact written below.
        item.WriteText(L"Pattern", L"");
    }
    item.WriteNumber(L"Type", stored(filter.type));
    if (const auto* contact = std::get_if<ContactRecord>(&filter.pattern)) {
        if (auto key = item.Create(kContactPatternKey)) WriteContact(*key, *contact);
    } else {
        // A contact an earlier save left here would make the pattern read as that contact.
        item.DeleteTree(kContactPatternKey);
    }
}

// The pattern is a contact when its subkey is there, or when the pattern text is empty
// and the filter looks at a person (a contact whose subkey is lost reads as empty); an
// empty text of any other filter stays a text, and no pattern value no pattern.
FilterRecord ReadFilter(RegistryNode& item) {
    FilterRecord filter;
    filter.match = number_of(item, L"Match");
    // The type has to be read before the pattern is settled, because the last branch below depends
    // on it.
    filter.type = number_of(item, L"Type");
    const auto pattern = item.ReadText(L"Pattern");
    if (pattern && !pattern->empty()) {
        filter.pattern = *pattern;
    } else if (auto key = item.Open(kContactPatternKey)) {
        filter.pattern = ReadContact(*key);
    } else if (pattern) {
        // With an empty Pattern and no contact subkey, kFilterMailSender gives an empty
        // ContactRecord, while kFilterMailSubject gives an empty text.
        if (FieldOf(filter.type) == FilterField::Person)
            filter.pattern = ContactRecord{};
        else
            filter.pattern = std::wstring();
    }
    return filter;
}

void WriteAction(RegistryNode& item, const ActionRecord& action) {
    item.WriteText(L"Body", action.body);
    item.WriteText(L"Subject", action.subject);
    item.WriteNumber(L"Type", stored(action.type));
    // Recipient is a collection key like Filters or Emails, with a count and numbered contacts,
    // although its name is singular.
    write_collection<ContactRecord>(item, L"Recipient", action.recipients, WriteContact);
}

ActionRecord ReadAction(RegistryNode& item) {
    ActionRecord action;
    action.body = text_of(item, L"Body");
    action.subject = text_of(item, L"Subject");
    action.type = number_of(item, L"Type");
    action.recipients = read_collection<ContactRecord>(item, L"Recipient", ReadContact);
    return action;
}

void WriteRule(RegistryNode& item, const RuleRecord& rule) {
    item.WriteNumber(L"MatchingType", stored(rule.matching_type));
    item.WriteNumber(L"Trigger", stored(rule.trigger));
    item.WriteText(L"Name", rule.name);
    write_collection<FilterRecord>(item, L"Filters", rule.filters, WriteFilter);
    write_collection<ActionRecord>(item, L"Actions", rule.actions, WriteAction);
}

// Numbers are taken over without a check against the enumerations: a stored trigger of 9 comes
// back as 9, and it is left to the users of the record to deal with it.
RuleRecord ReadRule(RegistryNode& item) {
    RuleRecord rule;
    rule.matching_type = number_of(item, L"MatchingType");
    rule.trigger = number_of(item, L"Trigger");
    rule.name = text_of(item, L"Name");
    rule.filters = read_collection<FilterRecord>(item, L"Filters", ReadFilter);
    rule.actions = read_collection<ActionRecord>(item, L"Actions", ReadAction);
    return rule;
}

void WriteRules(RegistryNode& parent, const std::wstring& name, const std::vector<RuleRecord>& rules) {
    write_collection<RuleRecord>(parent, name, rules, WriteRule);
}

std::vector<RuleRecord> ReadRules(RegistryNode& rules_key) { return read_items<RuleRecord>(rules_key, ReadRule); }

}  // namespace tec::rules
