// What the add-in core uses of the Outlook-contacts code beyond addin/contacts (the
// session, the fill, the contact look-up): creating Outlook contacts, the call buttons,
// the calendar watcher and the status signature, whose code is built with the toolbars
// and the item analysis. And the core's side of the contacts code's hooks.
//
// Outlook's user-interface thread only.
#pragma once

#include "shared/runtime/late_object.h"

namespace modRedemption {

// Adds the status signature to a new mail window that gets no toolbar.
void subAddSignature(const shared::LateObject& inspector);

}  // namespace modRedemption

namespace modTolvoCommands {

// A new Outlook contact made from an address-book contact, shown when asked; nothing on
// failure.
shared::LateObject subCreateContact(const shared::LateObject& contact, bool show);
// Switches every registered toolbar's call button between call and hang-up.
void subCheckHangUp(bool in_call);

}  // namespace modTolvoCommands

// The calendar watcher of the current day.
class cOutlookFreeBusy {
public:
    cOutlookFreeBusy();
    ~cOutlookFreeBusy();
    // Set by the calendar's item events, cleared when the watcher rebuilds its data.
    bool blnTimeToUpdate = false;
    // 2 when a meeting shown as busy covers the current minute, else 0.
    long CurrentStatus();
};

namespace addin {

// The Outlook ContactItem of an address-book contact reached by name (fncGetOutlookContact),
// or nothing.
shared::LateObject outlook_contact_of(const shared::LateObject& contact);
// Gives the Outlook-contacts code the core's settings owner, gate and timer form.
void install_contacts_hooks();

}  // namespace addin
