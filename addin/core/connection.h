// What the add-in does on Office's connection calls (the COM add-in object is a thin
// shell over these): connect, start, the global clean-up at the beginning of shutdown,
// the release of everything at disconnection and termination, and the task-pane factory.
//
// Outlook's user-interface thread only.
#pragma once

#include "shared/runtime/late_object.h"

namespace addin {

void AddinInstance_OnConnection(const shared::LateObject& application);
void AddinInstance_OnStartupComplete();
void AddinInstance_OnBeginShutdown();
void AddinInstance_OnDisconnection();
void AddinInstance_Terminate();
void CTPFactoryAvailable(const shared::LateObject& factory);

// The add-in's entry in Outlook's add-in list (HKEY_CURRENT_USER), made and removed with
// the class registration.
constexpr wchar_t kAddinProgId[] = L"Tolvo_for_Outlook.TolvoForOutlook";
long register_in_addin_list();
long unregister_from_addin_list();

}  // namespace addin
