// modMain: the add-in's start-up sequence, the gate every event-driven procedure asks
// before it works, the busy counter, running an e-mail-component action under it, the
// release of everything at close-down and the uninstall command. (Its message box is in
// message_box.h.)
//
// Outlook's user-interface thread only.
#pragma once

#include <memory>
#include <string>

#include "shared/runtime/late_object.h"

class cEventChopper;

namespace modMain {

// The rule-trigger watcher, started by Main unless in error mode.
extern std::shared_ptr<cEventChopper> objEventChopper;

void Main();
void subSetOutlookQuitting();
bool fncIsOutlookQuitting();
// False in error mode or once Outlook is quitting.
bool fncMayProceed();
void Lock_Inc();
void Lock_Dec();
bool fncIsBusy();
void subExecuteAction(const shared::LateObject& action, const kit::com::Variant& input_parameter,
                      const kit::com::Variant& extra_data);
// True for the message classes of mails and contacts ("IPM.Note...", "IPM.Contact...").
bool fncCheckMessageClass(const std::wstring& message_class);
void subReleaseAll();
// The first 8 characters of a message class in upper case ("IPM.NOTE", "IPM.CONT").
std::wstring fncMessageClassHead(const std::wstring& message_class);
void subUninstall();

// Makes the add-in's global state what the runtime's hooks report (connection, settings
// owner, client language, busy lock, global release).
void install_runtime_hooks();

}  // namespace modMain
