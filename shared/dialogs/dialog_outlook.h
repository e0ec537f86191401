// The dialog libraries' Outlook routines: attaching to Outlook (the running one, else a
// new one, by the ProgIDs of every version), the folder picker, a folder reference
// filled from a picked folder, and the contact folders of every address list through the
// extended-MAPI library ("SafeTolvoO").
//
// Threads: the library's user-interface thread.
#pragma once

#include <windows.h>

#include <string>

#include "shared/outlook/outlook_folder.h"
#include "shared/runtime/keyed_collection.h"
#include "shared/runtime/late_object.h"

namespace shared::dialogs {

using ContactFolders = KeyedCollection<cOutlookFolder>;

// Attaches when not attached; no Outlook, or one older than 2000, is told in a box and
// closes the library's windows. Errors are ignored. Installed as the Outlook starter.
void subStartOutlook(long default_folder);
// Outlook's folder picker over the active explorer; `reactivate` gets the front and the
// focus back afterwards. Nothing when cancelled. Errors are ignored.
LateObject fncPickFolder(HWND reactivate);
// Lets the user pick a folder; one whose default item type is `folder_type` fills the
// reference, any other leaves it as it was.
void GetOutlookPathInfo(cOutlookFolder& reference, HWND reactivate, long folder_type = 0);

// The extended-MAPI library's utilities object, made once; a library that cannot be
// made is told once in a box, closes the windows and is not tried again.
bool fncGetMAPIUtils();
// Every contact folder of every address list, keyed by path; Outlook's default contacts
// folder when none is found.
void subGetAllContactFolders(ContactFolders& folders);
// The folder behind an address-book container ID (its right-most 48 or 92 characters are
// the folder's entry ID), in any store.
LateObject fncFindOutlookFolderFromABID(const std::wstring& container_id);

// Forgets the utilities object and its failure (a test's fresh start).
void reset_mapi_utils();

}  // namespace shared::dialogs
