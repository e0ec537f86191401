// modRedemption: the add-in's one session on the extended-MAPI library, reference-counted
// (the first lock opens it, the release of the last closes it; the add-in's start-up
// holds one lock until close-down), and the user's own e-mail addresses.
//
// Outlook's user-interface thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "addin/contacts/mapi_library.h"

namespace modRedemption {

using addin::contacts::rdo::Session;

// The user's own addresses in lower case, in the order they were found or loaded; the
// address of the first sent mail is appended without a test for repeats.
using MyEmails = std::vector<std::wstring>;

// Sets the lock count to 0 (the first step of the add-in's start-up).
void RDL_Init();
// Close-down: closes the session whatever the lock count.
void RDL_Uninit();
// Takes one lock; True when the session is usable. The first lock opens the session; when
// that fails it answers False, takes no lock and, once per process, tells the user and
// puts the add-in into error mode with state 2.
bool RDL_Open();
// Releases one lock; the last one closes the session. A release without a lock is traced
// and changes nothing, so the count never goes below zero.
void RDL_Close();
// The open session, or Nothing (traced as "objRDOSession Is Nothing").
Session RDL_GetSession();
// The session as it is held now, without a trace; the folder procedures read it so.
Session current_session();
// The lock count (for the add-in's traces and the tests).
long RDL_LockCount();

// The own-address list (none until built or loaded, and again after the session closed).
const std::optional<MyEmails>& RDL_GetMyEmails();
void RDL_SetMyEmails(std::optional<MyEmails> emails);
// Adds an address under itself as key unless the list holds it already (letter case
// ignored); creates the list when there is none.
void subAddMyEmail(const std::wstring& address);
// Rebuilds the list from the session: the current user's SMTP address and the sender of
// the first message in Sent Items.
void subGetMyEmailAddresses();
// True when the address is one of the user's own; lower-cases the caller's variable.
bool fncIsMyEmailAddress(std::wstring& address);

}  // namespace modRedemption
