/*
 * Connects the Outlook-contacts code to the core by filling a table of callbacks and handing it
 * over once. The callbacks read the global settings pointer each time they are called, so they
 * follow settings that are created, replaced or released later, and each that needs the settings
 * has an answer for their absence.
 */
#include "addin/contacts/contacts_hooks.h"
#include "addin/contacts/outlook_contact.h"
#include "addin/core/contacts_services.h"
#include "addin/core/globals.h"
#include "addin/core/main_module.h"
#include "addin/core/settings_owner.h"
#include "addin/core/timer_form.h"

namespace addin {

shared::LateObject outlook_contact_of(const shared::LateObject& contact) {
    if (!contact) return shared::LateObject();
    kit::com::ComPtr<IABContact> typed;
    // If the object does not offer IABContact, typed stays null and is passed on as such.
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
        // The pointer is borrowed: the settings object keeps ownership, so callers must not hold
        // it beyond the life of the settings.
        return objCommonSettings ? objCommonSettings->colContactFolders.get() : nullptr;
    };
    hooks.contact_watchers = []() -> contacts::ContactWatchers* {
        return objCommonSettings ? &objCommonSettings->colContactItems : nullptr;
    };
    hooks.may_proceed = [] { return modMain::fncMayProceed(); };
    // Does not refresh by itself. It marks the refresh as due and, if the timer form exists, sets
    // its toolbar timer to an interval of 500.
    hooks.contact_removed = [] {
        GlobalVariables::blnRefreshContacts = true;
        if (GlobalVariables::has_timer_form()) GlobalVariables::timer_form().timCheckToolbarMoved().set_Interval(500);
    };
    contacts::set_contacts_hooks(std::move(hooks));
}

}  // namespace addin
