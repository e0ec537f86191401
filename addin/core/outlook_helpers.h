// The add-in's Outlook helpers: attaching to Outlook, a message through the Office
// Assistant, removing the add-in's toolbars, adding an e-mail address to an Outlook
// contact, and the attachment test of the extended-MAPI library. Outlook and the other
// components are called late-bound, by name.
//
// Outlook's user-interface thread only.
#pragma once

#include <string>

#include "shared/runtime/late_object.h"

namespace modOutlookCode {

// Attaches to Outlook when no application is held: creates "Outlook.Application", checks
// that it is Outlook 2000 or later, takes its "MAPI" namespace and makes sure an explorer
// is open and active (on the given default folder: 10 contacts, 6 Inbox). A failure is
// shown (LNGO2KNEEDED) and releases every global object. Errors are ignored.
void subStartOutlook(long default_folder);
// Makes subStartOutlook the way the shared Outlook routines attach.
void install_outlook_starter();

}  // namespace modOutlookCode

namespace modAssistant {

// Shows the text through the application's Office Assistant, else in the add-in's
// critical message box.
void subShowMessage(const shared::LateObject& application, const std::wstring& text);

}  // namespace modAssistant

namespace modOutlookTools {

// Deletes every command bar named "Tolvo Toolbar for Outlook"; errors are ignored.
void subRemoveToolbar(const shared::LateObject& command_bars);
// Lets the user pick the address-book contact that gets the e-mail address of `contact`
// (the e-mail component's dialog) and adds it to that contact's Outlook contact as its
// first free e-mail address, telling the user the outcome.
void subAddEmailToContact(const shared::LateObject& contact);

}  // namespace modOutlookTools

namespace modRedemption {

// True as soon as one attachment's PR_ATTACH_FLAGS is not 4 (4: a picture shown inside
// the HTML body); False for none or only such pictures.
bool RDL_IsAttachmentsAvailable(const shared::LateObject& attachments);

}  // namespace modRedemption
