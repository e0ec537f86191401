// The action types of one contact: what is known about it (gathered from the contact and
// the client by the caller) condensed into the ordered list of TActionType entries the
// action lists match against. No COM, no windows.
#pragma once

#include <string>
#include <vector>

#include "emailcomponent/actions/action_lists.h"

namespace tec::actions {

struct ContactFacts {
    std::wstring own_name;  // the current user's handle; empty when unknown or not attached
    std::wstring name;      // the contact's Tolvo name without "tolvo:"
    std::wstring full_name;
    bool has_email = false;  // an address that holds "@"
    bool has_mobile = false;
    // Per phone number, in order: present (its Item and IsFax calls succeeded) and a fax.
    struct Number {
        bool known;
        bool fax;
    };
    std::vector<Number> numbers;
    bool friend_of_user = false;      // the client's relationship is "friend"
    std::wstring client_mobile;       // the mobile number the client knows for the name
    bool voicemail = false;           // the client takes a voicemail for the name
    bool has_id = false;              // the contact's ID is not empty or its longID above 0
};

// `names_differ`: the name differs from the own name (the caller compares them with the
// user's locale; a non-empty name always differs from an empty own name).
std::vector<TypeEntry> ActionTypesOf(const ContactFacts& facts, bool names_differ);

}  // namespace tec::actions
