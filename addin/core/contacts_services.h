// What the add-in core uses of the Outlook-contacts code beyond the session, the fill and
// the contact look-up: the calendar watcher, the status signature, creating Outlook
// contacts and the call buttons (addin/contacts). And the core's side of the contacts
// code's hooks.
//
// Outlook's user-interface thread only.
#pragma once

#include "addin/contacts/contact_commands.h"
#include "addin/contacts/free_busy.h"
#include "addin/contacts/signature.h"
#include "shared/runtime/late_object.h"

namespace addin {

// The Outlook ContactItem of an address-book contact reached by name (fncGetOutlookContact),
// or nothing.
shared::LateObject outlook_contact_of(const shared::LateObject& contact);
// Gives the Outlook-contacts code the core's settings owner, gate and timer form.
void install_contacts_hooks();

}  // namespace addin
