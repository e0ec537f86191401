// GlobalVariables: the add-in's process-wide objects and flags (the settings owner, the
// window-event hub, the task-pane factory, the engine objects, the placeholder contacts,
// the running control numbers and the flags by which the add-in's parts signal each
// other), the placeholder contacts and the global clean-up.
//
// Outlook's user-interface thread only.
#pragma once

#include <memory>

#include "shared/runtime/late_object.h"

class cSettings;
class cCalendarReactions;
class frmDummy;

namespace GlobalVariables {

extern long nControlCounter;              // running number of new command-bar buttons
extern int nPopupNumber;                  // running number of the task-pane popups
extern bool blnCTPFactoryAvailable;       // the host offers custom task panes
extern shared::LateObject objCTPFactory;  // the host's task-pane factory
extern std::shared_ptr<cCalendarReactions> objCalendarReactions;
extern std::shared_ptr<cSettings> objCommonSettings;
extern bool blnConnected;        // Office connected the add-in
extern bool blnRebuildButtons;   // the toolbars' buttons must be built afresh
extern bool blnRemovingAll;      // re-entry guard of subRemoveAll
extern bool blnSendFileActionExists;  // the e-mail component offers the send-file action
extern bool blnCancelAnalysis;   // the user asked to stop a running analysis
extern bool blnRefreshContacts;  // the contact cache must be refreshed
extern shared::LateObject objABDummyContacts;
extern shared::LateObject objPNR;
extern shared::LateObject objParserSimple;

// The hidden timer form, created on first reference.
frmDummy& timer_form();
// Whether the timer form exists (without creating it).
bool has_timer_form();
// Unloads the timer form and releases it.
void release_timer_form();

// The client's two call-testing service accounts of the placeholder contacts.
extern const wchar_t* const kTestCallAccounts[2];

// Builds the placeholder contact collection anew; errors go to the caller.
void subCreateDummyContacts();
// The global clean-up: toolbars removed, the settings owner, the e-mail component, the
// hub, the timer form and Outlook released. Errors are ignored; safe to run again.
void subRemoveAll();

}  // namespace GlobalVariables
