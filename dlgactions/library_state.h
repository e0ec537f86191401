// The actions dialog library's state, one copy per thread that uses it (the library is
// apartment-threaded): the host's names, the dialog objects, and the number of live
// DlgActions objects of the thread. When the thread's last DlgActions goes, the COM
// references its state holds (the translator, the dialogs' contacts and client objects)
// are released, while the thread's apartment is still there.
//
// Threads: each thread its own copy.
#pragma once

#include <string>

namespace dlgactions {

class frmAbout;
class frmAddEmailToContact;
class frmConference;
class frmMatchUsers;
class frmSendMessage;

struct LibraryState {
    std::wstring TradeMarkName;
    std::wstring ShortName;
    int objects = 0;  // live DlgActions of this thread
};

LibraryState& library_state();
frmAbout& about_form();
frmAddEmailToContact& add_email_form();
frmConference& conference_form();
frmMatchUsers& match_users_form();
frmSendMessage& send_message_form();

// Unloads every window of the library: frmAbout, frmAddEmailToContact, frmConference,
// frmMatchUsers, frmSendMessage, in this order.
void subUnloadForms();
// Drops every COM reference of this thread's state (its last DlgActions is going).
void release_thread_references();

// The title of the library's message boxes.
extern const wchar_t kApplicationTitle[];
// An OK-only information box titled with the application title.
void subShowInformation(const std::wstring& text);

// The library's parameters for the shared dialog modules; called once, when the first
// DlgActions is made.
void install_support_modules();

}  // namespace dlgactions
