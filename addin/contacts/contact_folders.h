// The contacts of one Outlook contact folder in the e-mail component's address book,
// read through the extended-MAPI session (modRedemption's folder procedures):
// - the incremental read, newest change first, stopping at the first contact unchanged
//   since it was cached, after which the folder is watched (cContacsToMonitor);
// - the full refresh, which keeps of the address book only the contacts still in the
//   configured folders. One refresh pass walks every configured folder into one new book,
//   which replaces the address book only when the walk of every folder ran to its end;
//   otherwise the address book stays as it was.
//
// The callers hold a lock on the session. Outlook's user-interface thread only; the walks
// let Outlook process its messages every 101 items.
#pragma once

#include "TolvoEmailComponent.h"
#include "addin/contacts/mapi_library.h"
#include "kit/com/com_ptr.h"
#include "shared/runtime/late_object.h"

namespace modRedemption {

using kit::com::ComPtr;

// Reads the Outlook folder into the address book unless it is watched already, and starts
// watching it; the number of items looked at.
long subGetContactsFromOutlookFolder(const shared::LateObject& folder);
long subGetRDOFolderContacts(const shared::LateObject& folder);
// A new address-book contact made from the library's contact item.
ComPtr<IABContact> fncABContactFromRDOContact(const addin::contacts::rdo::ContactItem& item, ITEC* tec);

// One full refresh of the configured folders: the address book as it was, and the new one
// the walks fill.
struct RefreshPass {
    ComPtr<IABContactsCollection> source;
    ComPtr<IABContactsCollection> destination;
    bool complete = true;  // false once a walk ended early
};
// Starts a pass: none (traced) without a settings owner, component, address book or session.
bool subStartRefresh(RefreshPass& pass);
// Moves the cached contacts still in the folder into the pass's new book.
void subRefreshContactsFromOutlookFolder(const shared::LateObject& folder, RefreshPass& pass);
void subRefreshRDOFolderContacts(const shared::LateObject& folder, RefreshPass& pass);
// Ends a pass: when it is complete and the add-in may proceed, the new book replaces the
// address book; else the address book is left as it was ("ABORTED!").
void subFinishRefresh(RefreshPass& pass);

}  // namespace modRedemption
