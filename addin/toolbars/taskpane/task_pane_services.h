// What the task-pane buttons need of the rest of the add-in beyond its core: the
// gathering of the selected contacts and of the open item's contacts (with the progress
// dialog's cancel flag), the action pictures, the opening of an Outlook contact and the
// refresh of every toolbar. Each one left unset is the add-in's own.
//
// Outlook's user-interface thread only.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <functional>
#include <string>

#include "kit/com/com_ptr.h"
#include "shared/runtime/late_object.h"

namespace addin::taskpane {

struct TaskPaneServices {
    // The e-mail component's main object; unset: the settings owner's (objCommonSettings.objTEC).
    std::function<shared::LateObject()> tec;
    // fncFindSelectedUsers (client names only: off) with the progress dialog's heading.
    std::function<shared::LateObject(const std::wstring& heading)> find_selected_users;
    // fncFindInspectorUsers with the progress dialog's heading.
    std::function<shared::LateObject(const std::wstring& heading)> find_inspector_users;
    // Whether the user cancelled the last gathering (blnCancelGathering).
    std::function<bool()> gathering_cancelled;
    // The face of an action's picture ID as a picture object (fncGetGraphicPicture); unset:
    // the face loaded with the button pictures at start-up.
    std::function<kit::com::ComPtr<IPictureDisp>(long graphic_id)> action_picture;
    // subOpenContact: the Outlook contact of a name, an e-mail address and an ID.
    std::function<void(const std::wstring& name, const std::wstring& email, const std::wstring& id)> open_contact;
    // frmDummy::RefreshAllToolbars; unset: the timer form's, when it exists.
    std::function<void()> refresh_all_toolbars;
};

void set_task_pane_services(TaskPaneServices services);
const TaskPaneServices& task_pane_services();
// The services' answers: the ones set, else the add-in's own.
shared::LateObject find_selected_users(const std::wstring& heading);
shared::LateObject find_inspector_users(const std::wstring& heading);
bool gathering_cancelled();
void open_contact(const std::wstring& name, const std::wstring& email, const std::wstring& id);
// The e-mail component's main object, or none.
shared::LateObject tec();
// The face of a picture ID, or none.
kit::com::ComPtr<IPictureDisp> action_picture(long graphic_id);
void refresh_all_toolbars();

}  // namespace addin::taskpane
