// The rules as plain values: what one stored rule holds (its filters, its actions and the
// contacts in them), the enumerations' values, and which part of an event a filter looks
// at. No COM, no windows; callable on any thread.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace tec::rules {

// TTriggerType
inline constexpr long kTriggerUnknown = 0;
inline constexpr long kTriggerIncomingCall = 1;
inline constexpr long kTriggerOutgoingCall = 2;
inline constexpr long kTriggerIncomingMail = 3;
inline constexpr long kTriggerOutgoingMail = 4;
inline constexpr long kTriggerIncomingMessage = 5;
// TRuleMatchingType
inline constexpr long kMatchingAllFilters = 0;
inline constexpr long kMatchingAnyOfFilters = 1;
// TFilterType
inline constexpr long kFilterUnknown = 0;
inline constexpr long kFilterMailSender = 1;
inline constexpr long kFilterMailSubject = 2;
inline constexpr long kFilterMailBody = 3;
inline constexpr long kFilterMsgText = 4;
inline constexpr long kFilterMsgSender = 5;
inline constexpr long kFilterCaller = 6;
// TFilterMatchType
inline constexpr long kFilterMatchUnknown = -1;
inline constexpr long kFilterMatchEqual = 0;
inline constexpr long kFilterMatchNotEqual = 1;
inline constexpr long kFilterMatchContains = 2;
inline constexpr long kFilterMatchNotContains = 3;

struct PhoneRecord {
    std::wstring number_to_call;
    std::wstring number_to_display;
    std::wstring name;
    bool is_fax = false;
    bool is_mobile = false;
    bool operator==(const PhoneRecord& o) const {
        return std::tie(number_to_call, number_to_display, name, is_fax, is_mobile) ==
               std::tie(o.number_to_call, o.number_to_display, o.name, o.is_fax, o.is_mobile);
    }
};

// The part of a contact that a rule keeps.
struct ContactRecord {
    std::wstring first_name;
    std::wstring full_name;
    std::wstring tolvo_name;
    std::vector<PhoneRecord> phone_numbers;
    std::vector<std::wstring> emails;
    std::vector<std::wstring> countries;
    bool operator==(const ContactRecord& o) const {
        return std::tie(first_name, full_name, tolvo_name, phone_numbers, emails, countries) ==
               std::tie(o.first_name, o.full_name, o.tolvo_name, o.phone_numbers, o.emails, o.countries);
    }
};

// A filter's pattern: none, a text, or a contact.
using Pattern = std::variant<std::monostate, std::wstring, ContactRecord>;

struct FilterRecord {
    long type = kFilterUnknown;
    long match = kFilterMatchEqual;
    Pattern pattern;
    bool operator==(const FilterRecord& o) const {
        return std::tie(type, match, pattern) == std::tie(o.type, o.match, o.pattern);
    }
};

struct ActionRecord {
    long type = 0;
    std::wstring subject;
    std::wstring body;
    std::vector<ContactRecord> recipients;
    bool operator==(const ActionRecord& o) const {
        return std::tie(type, subject, body, recipients) == std::tie(o.type, o.subject, o.body, o.recipients);
    }
};

struct RuleRecord {
    std::wstring name;
    long trigger = kTriggerUnknown;
    long matching_type = kMatchingAllFilters;
    std::vector<FilterRecord> filters;
    std::vector<ActionRecord> actions;
    bool operator==(const RuleRecord& o) const {
        return std::tie(name, trigger, matching_type, filters, actions) ==
               std::tie(o.name, o.trigger, o.matching_type, o.filters, o.actions);
    }
};

// Which part of the event a filter type tests.
enum class FilterField { None, Person, Subject, Text };
FilterField FieldOf(long filter_type);

// For a person filter: true when the event's party is its Owner (incoming calls, mails
// and chat messages), false when it is its Recipient (every other trigger type).
bool PersonIsOwner(long trigger_type);

}  // namespace tec::rules
