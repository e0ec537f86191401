/*
 * Routes requests from the task-pane code to a replaceable function when one is set, and otherwise
 * to the add-in's own modules. The replacements sit in one process-wide record that
 * set_task_pane_services overwrites as a whole, so handing it an empty record restores the
 * defaults. The record is looked up again on each call, so a change takes effect with the next
 * request.
 */
#include "addin/toolbars/taskpane/task_pane_services.h"

#include "addin/contacts/contact_commands.h"
#include "addin/contacts/gathering.h"
#include "addin/contacts/progress_dialog.h"
#include "addin/core/globals.h"
#include "addin/core/settings_owner.h"
#include "addin/core/timer_form.h"
#include "addin/toolbars/button_pictures.h"

namespace addin::taskpane {

namespace {

// Created on first use, so a caller need not care about the order in which static objects are
// initialised.
TaskPaneServices& services() {
    static TaskPaneServices instance;
    return instance;
}

}  // namespace

void set_task_pane_services(TaskPaneServices services_) { services() = std::move(services_); }

const TaskPaneServices& task_pane_services() { return services(); }

shared::LateObject find_selected_users(const std::wstring& heading) {
    if (services().find_selected_users) return services().find_selected_users(heading);
    return shared::LateObject(kit::com::ComPtr<IDispatch>(modTolvoCommands::fncFindSelectedUsers(false, heading).get()));
}

shared::LateObject find_inspector_users(const std::wstring& heading) {
    if (services().find_inspector_users) return services().find_inspector_users(heading);
    return shared::LateObject(kit::com::ComPtr<IDispatch>(modRedemption::fncFindInspectorUsers(heading).get()));
}

bool gathering_cancelled() {
    return services().gathering_cancelled ? services().gathering_cancelled() : addin::contacts::blnCancelGathering();
}

void open_contact(const std::wstring& name, const std::wstring& email, const std::wstring& id) {
    if (services().open_contact) return services().open_contact(name, email, id);
    modTolvoCommands::subOpenContact(name, email, id);
}

shared::LateObject tec() {
    if (services().tec) return services().tec();
    // With no settings owner the answer is an empty object, which callers can test like a null
    // pointer.
    const auto settings = GlobalVariables::objCommonSettings;
    return settings ? settings->objTEC : shared::LateObject();
}

kit::com::ComPtr<IPictureDisp> action_picture(long graphic_id) {
    if (services().action_picture) return services().action_picture(graphic_id);
    kit::com::ComPtr<IPictureDisp> picture;
    const auto& faces = modCustomToolbarButtons::colGraphicFaces();
    const auto face = faces.find(L"Graphic" + std::to_wstring(graphic_id));
    // An unknown ID, an empty face and a face without IPictureDisp all end in a null picture.
    if (face != faces.end() && face->second) face->second->QueryInterface(IID_IPictureDisp, picture.put_void());
    return picture;
}

void refresh_all_toolbars() {
    if (services().refresh_all_toolbars) return services().refresh_all_toolbars();
    // Without a timer form the request is dropped, not kept for later.
    if (GlobalVariables::has_timer_form()) GlobalVariables::timer_form().RefreshAllToolbars();
}

}  // namespace addin::taskpane
