/*
 * Holds the per-thread objects of the library and takes them down again. Each accessor builds its
 * object the first time a thread asks for it and returns the same one afterwards. Clean-up unloads
 * the windows first and then drops the COM references, because the form objects themselves stay
 * until the thread ends.
 */
#include "dlgactions/library_state.h"

#include <windows.h>

#include "dlgactions/about_form.h"
#include "dlgactions/add_email_form.h"
#include "dlgactions/conference_form.h"
#include "dlgactions/icon_control.h"
#include "dlgactions/match_users_form.h"
#include "dlgactions/send_message_form.h"
#include "shared/dialogs/dialog_languages.h"
#include "shared/dialogs/dialog_library.h"
#include "shared/runtime/guard.h"

namespace dlgactions {

const wchar_t kApplicationTitle[] = L"Tolvo";

LibraryState& library_state() {
    thread_local LibraryState state;
    return state;
}

frmAbout& about_form() {
    thread_local frmAbout form;
    return form;
}

frmAddEmailToContact& add_email_form() {
    thread_local frmAddEmailToContact form;
    return form;
}

frmConference& conference_form() {
    thread_local frmConference form;
    return form;
}

frmMatchUsers& match_users_form() {
    thread_local frmMatchUsers form;
    return form;
}

frmSendMessage& send_message_form() {
    thread_local frmSendMessage form;
    return form;
}

void subUnloadForms() {
    // Each window is unloaded under its own guard, so a failure in one does not keep the others
    // loaded. A form this thread has not used yet is constructed by the call.
    shared::ignoring_errors([] { about_form().Unload(); });
    shared::ignoring_errors([] { add_email_form().Unload(); });
    shared::ignoring_errors([] { conference_form().Unload(); });
    shared::ignoring_errors([] { match_users_form().Unload(); });
    shared::ignoring_errors([] { send_message_form().Unload(); });
}

void release_thread_references() {
    subUnloadForms();
    // The references are dropped by hand because thread_local destructors run only at thread exit,
    // when COM may already be shut down for the thread.
    send_message_form().objTolvo.reset();
    frmMatchUsers& match_users = match_users_form();
    match_users.objABContact.reset();
    match_users.objTolvo.reset();
    frmConference& conference = conference_form();
    conference.objContacts.reset();
    conference.objTolvo.reset();
    // The list of unique contacts holds references of its own, apart from the collection released
    // above.
    conference.forget_contacts();
    frmAddEmailToContact& add_email = add_email_form();
    add_email.objABContact.reset();
    add_email.colContacts.reset();
    release_pictures();
    shared::dialogs::LNG_Unload();
}

void subShowInformation(const std::wstring& text) {
    MessageBoxW(nullptr, text.c_str(), kApplicationTitle, MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
}

void install_support_modules() {
    shared::dialogs::install({L"TB-OUTLOOK-DLG-ACTIONS",
                              {TOLVO_DLGACTIONS_VERSION_MAJOR, TOLVO_DLGACTIONS_VERSION_MINOR,
                               TOLVO_DLGACTIONS_VERSION_REVISION},
                              [] { return library_state().TradeMarkName; },
                              &subUnloadForms,
                              true});
}

}  // namespace dlgactions
