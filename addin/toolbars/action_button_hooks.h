// What the action buttons need beyond the toolbars and the e-mail component: gathering
// the contacts of the explorer selection or of the open item (behind the progress dialog,
// whose cancel flag they read afterwards), the placeholder collection of a multiple
// selection, the contact commands of the Outlook contacts code (send an attached file,
// open an Outlook contact), and the refresh of every window's toolbar. The add-in fills these in at start-up; until then a gathering gives
// no collection, there is no placeholder and the commands do nothing.
//
// Outlook's user-interface thread only.
#pragma once

#include <functional>
#include <string>

#include "shared/runtime/late_object.h"

namespace addin::toolbars {

struct ActionButtonHooks {
    // fncFindSelectedUsers(client names only, heading of the progress dialog): the
    // address-book contacts of the explorer selection, or Nothing.
    std::function<shared::LateObject(bool tolvo_names_only, const std::wstring& heading)> find_selected_users;
    // fncFindInspectorUsers(heading): the sender and recipients of the open or the one
    // selected mail, else the contacts of the selection; Nothing when none.
    std::function<shared::LateObject(const std::wstring& heading)> find_inspector_users;
    // blnCancelGathering: the user cancelled the progress dialog of the last gathering.
    std::function<bool()> gathering_cancelled;
    // objABDummyContacts, made when missing.
    std::function<shared::LateObject()> dummy_contacts;
    // subSendAttachedFile(attachment): saves it and hands the file to the client.
    std::function<void(const shared::LateObject& attachment)> send_attached_file;
    // subOpenContact(full name, e-mail address, ID): shows the contact's Outlook contact.
    std::function<void(const std::wstring& full_name, const std::wstring& email, const std::wstring& id)> open_contact;
    // frmDummy::RefreshAllToolbars.
    std::function<void()> refresh_all_toolbars;
};

void set_action_button_hooks(ActionButtonHooks hooks);
const ActionButtonHooks& action_button_hooks();

// The hooks' answers with the defaults of an add-in that has not started.
shared::LateObject find_selected_users(bool tolvo_names_only, const std::wstring& heading);
shared::LateObject find_inspector_users(const std::wstring& heading);
bool gathering_cancelled();
shared::LateObject dummy_contacts();
void refresh_all_toolbars();

// The settings owner's e-mail component (objTEC), or Nothing.
shared::LateObject tec();
// modMain::subExecuteAction: the action run with its input parameter and extra data
// inside the add-in's busy lock; whatever the run raises is dropped, the lock always
// released.
void execute_action(const shared::LateObject& action, const kit::com::Variant& input, const kit::com::Variant& extra);

}  // namespace addin::toolbars
