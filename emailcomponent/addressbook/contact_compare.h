// Whether two contacts are the same contact, as the rules' person filters ask it: by
// longID, then ID, then Tolvo name, then full name, each only when both have one.
// Plain values; callable on any thread.
#pragma once

#include <string>

namespace tec::addressbook {

// The values of a contact the comparison reads (the Tolvo name in its "tolvo:" form).
struct ContactIdentity {
    long long_id = -1;
    std::wstring id;
    std::wstring tolvo_name;
    std::wstring full_name;
};

// TFilterMatchType values the comparison knows.
inline constexpr long kMatchEqual = 0;
inline constexpr long kMatchNotEqual = 1;

bool same_contact(const ContactIdentity& a, const ContactIdentity& b);

// Whether the filter holds: "equal" holds for the same contact, "not equal" exactly when
// "equal" does not; any other match type holds for every pair of readable contacts.
bool contact_filter_met(long match_type, const ContactIdentity& a, const ContactIdentity& b);

}  // namespace tec::addressbook
