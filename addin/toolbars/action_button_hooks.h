// What the action buttons need beyond the toolbars and the e-mail component. Gathering the
// contacts of the explorer selection or of the open item (behind the progress dialog,
// whose cancel flag they read afterwards), opening an Outlook contact and refreshing every
// window's toolbar are the services the task pane's buttons use too; the placeholder
// collection of a multiple selection and the sending of an attached file are here. Each
// one left unset is the add-in's own.
//
// Outlook's user-interface thread only.
#pragma once

#include <functional>
#include <string>

#include "shared/runtime/late_object.h"

namespace addin::toolbars {

struct ActionButtonHooks {
    // objABDummyContacts; unset: the add-in's global.
    std::function<shared::LateObject()> dummy_contacts;
    // subSendAttachedFile(attachment): saves it and hands the file to the client.
    std::function<void(const shared::LateObject& attachment)> send_attached_file;
};

void set_action_button_hooks(ActionButtonHooks hooks);
const ActionButtonHooks& action_button_hooks();

// The services' answers, with the defaults of an add-in that has not started.
// fncFindSelectedUsers (client names only: off) and fncFindInspectorUsers, each with the
// heading of the progress dialog: the contacts gathered, or Nothing.
shared::LateObject find_selected_users(const std::wstring& heading);
shared::LateObject find_inspector_users(const std::wstring& heading);
// blnCancelGathering.
bool gathering_cancelled();
shared::LateObject dummy_contacts();
void send_attached_file(const shared::LateObject& attachment);
// subOpenContact(full name, e-mail address, ID).
void open_contact(const std::wstring& full_name, const std::wstring& email, const std::wstring& id);
void refresh_all_toolbars();

// The settings owner's e-mail component (objTEC), or Nothing.
shared::LateObject tec();
// modMain::subExecuteAction: the action run with its input parameter and extra data
// inside the add-in's busy lock; whatever the run raises is dropped, the lock always
// released.
void execute_action(const shared::LateObject& action, const kit::com::Variant& input, const kit::com::Variant& extra);

}  // namespace addin::toolbars
