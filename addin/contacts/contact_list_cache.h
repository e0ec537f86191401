// modContactListCache: filling the e-mail component's address book from the Outlook
// contact folders the user configured, through the extended-MAPI session held by one lock
// for the whole fill: the folders of stores the session does not have are dropped (for
// this run), the default Contacts folder stands in when none is left, the cache file is
// read first when asked, every folder is read incrementally and watched, and the cache is
// written when anything was read. The full refresh re-reads every configured folder.
//
// Outlook's user-interface thread only; the fill lets Outlook process its messages between
// its stages and stops as soon as the add-in may no longer proceed.
#pragma once

namespace modContactListCache {

// Fills the address book; `blnFromCache` reads the cache file first. When it runs to its
// end it clears the add-in's error mode and state (ending its loading state).
void subGetAllContacts(bool blnFromCache);
// Reads every configured folder completely into the address book and rewrites the cache.
void subRefreshAllContacts();
// Releases the list of usable message stores (close-down).
void subClearCorrectStores();

}  // namespace modContactListCache
