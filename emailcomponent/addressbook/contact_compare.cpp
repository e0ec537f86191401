/*
 * Decides whether two contacts match and applies that answer to a filter's match type.
 */
#include "emailcomponent/addressbook/contact_compare.h"

#include "emailcomponent/addressbook/text_services.h"

namespace tec::addressbook {

namespace {

bool both_set_and_equal(const std::wstring& a, const std::wstring& b) {
    return !a.empty() && !b.empty() && locale_equal(a, b);
}

}  // namespace

bool same_contact(const ContactIdentity& a, const ContactIdentity& b) {
    // Differing longIDs do not settle the matter: contacts 5 and 7 still match if their full names
    // are equal. Values of zero or less count as unset.
    if (a.long_id > 0 && b.long_id > 0 && a.long_id == b.long_id) return true;
    return both_set_and_equal(a.id, b.id) || both_set_and_equal(a.tolvo_name, b.tolvo_name) ||
           both_set_and_equal(a.full_name, b.full_name);
}

bool contact_filter_met(long match_type, const ContactIdentity& a, const ContactIdentity& b) {
    switch (match_type) {
        case kMatchEqual: return same_contact(a, b);
        case kMatchNotEqual: return !same_contact(a, b);
        default: return true;
    }
}

}  // namespace tec::addressbook
