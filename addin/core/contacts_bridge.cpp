#include "addin/contacts/contacts_hooks.h"
#include "addin/contacts/gathering.h"
#include "addin/contacts/outlook_contact.h"
#include "addin/contacts/progress_dialog.h"
#include "addin/core/contacts_services.h"
#include "addin/core/globals.h"
#include "addin/core/main_module.h"
#include "addin/core/settings_owner.h"
#include "addin/core/timer_form.h"
#include "addin/toolbars/action_button_hooks.h"
#include "addin/toolbars/taskpane/task_pane_services.h"

namespace addin {

shared::LateObject outlook_contact_of(const shared::LateObject& contact) {
    if (!contact) return shared::LateObject();
    kit::com::ComPtr<IABContact> typed;
    contact.dispatch()->QueryInterface(IID_IABContact, typed.put_void());
    return modTolvoCommands::fncGetOutlookContact(typed.get());
}

void install_contacts_hooks() {
    using GlobalVariables::objCommonSettings;
    contacts::ContactsHooks hooks;
    hooks.has_settings = [] { return static_cast<bool>(objCommonSettings); };
    hooks.tec = [] {
        kit::com::ComPtr<ITEC> tec;
        if (objCommonSettings && objCommonSettings->objTEC)
            objCommonSettings->objTEC.dispatch()->QueryInterface(IID_ITEC, tec.put_void());
        return tec;
    };
    hooks.error_mode = [] { return objCommonSettings && objCommonSettings->blnErrorMode; };
    hooks.set_error_state = [](bool error_mode, short state) {
        if (!objCommonSettings) return;
        objCommonSettings->blnErrorMode = error_mode;
        objCommonSettings->intErrorState = state;
    };
    hooks.contact_folders = []() -> contacts::ContactFolders* {
        return objCommonSettings ? objCommonSettings->colContactFolders.get() : nullptr;
    };
    hooks.contact_watchers = []() -> contacts::ContactWatchers* {
        return objCommonSettings ? &objCommonSettings->colContactItems : nullptr;
    };
    hooks.may_proceed = [] { return modMain::fncMayProceed(); };
    hooks.contact_removed = [] {
        GlobalVariables::blnRefreshContacts = true;
        if (GlobalVariables::has_timer_form()) GlobalVariables::timer_form().timCheckToolbarMoved().set_Interval(500);
    };
    contacts::set_contacts_hooks(std::move(hooks));
}

namespace {

shared::LateObject late(const kit::com::ComPtr<IABContactsCollection>& contacts) {
    return contacts ? shared::LateObject(kit::com::ComPtr<IDispatch>(contacts.get())) : shared::LateObject();
}

}  // namespace

void install_action_services() {
    taskpane::TaskPaneServices services;
    services.find_selected_users = [](const std::wstring& heading) {
        return late(modTolvoCommands::fncFindSelectedUsers(false, heading));
    };
    services.find_inspector_users = [](const std::wstring& heading) {
        return late(modRedemption::fncFindInspectorUsers(heading));
    };
    services.gathering_cancelled = [] { return contacts::blnCancelGathering(); };
    services.open_contact = [](const std::wstring& name, const std::wstring& email, const std::wstring& id) {
        modTolvoCommands::subOpenContact(name, email, id);
    };
    taskpane::set_task_pane_services(std::move(services));
    toolbars::ActionButtonHooks buttons;
    buttons.send_attached_file = [](const shared::LateObject& attachment) { modAnalyzeEmail::subSendAttachedFile(attachment); };
    toolbars::set_action_button_hooks(std::move(buttons));
}

}  // namespace addin
