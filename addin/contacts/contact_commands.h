// modTolvoCommands' contact commands and modAnalyzeEmail's file to the client: an Outlook
// contact made from an address-book contact, the Outlook contact of a contact opened, the
// status picture of an online status, a file (or a mail attachment saved in a folder of
// its own) handed to the client on its command line, and the call buttons of every
// toolbar switched between call and hang-up.
//
// Outlook's user-interface thread only; the client is started as a process of its own and
// not waited for.
#pragma once

#include <string>

#include "TolvoEmailComponent.h"
#include "shared/runtime/late_object.h"

namespace modTolvoCommands {

// A new, unsaved Outlook contact with the contact's full name, first e-mail address and
// client name, shown (not modal) when asked; none after an error.
shared::LateObject subCreateContact(const shared::LateObject& contact, bool show);
// Shows the Outlook contact of the address-book contact found by e-mail address, else by
// name, else by ID (an empty name or ID is not looked up).
void subOpenContact(const std::wstring& name, const std::wstring& email, const std::wstring& id);
// The status picture's file name of a TContactStatus value.
std::wstring fncOnlineStatusToBitmapFileName(long status);
// Starts the client with the file on its command line (after bringing it up when the
// component is not attached to it); nothing without a client path.
void subSendTolvoFile(const std::wstring& path);
// Switches the call button of every toolbar's quick-launch row.
void subCheckHangUp(bool in_call);

}  // namespace modTolvoCommands

namespace modAnalyzeEmail {

// Saves the attachment (an attachment of the extended-MAPI library) under its safe name in
// a new folder of the temporary folder and hands it to the client.
void subSendAttachedFile(const shared::LateObject& attachment);

}  // namespace modAnalyzeEmail
