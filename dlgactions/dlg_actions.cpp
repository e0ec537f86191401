/*
 * Carries out the calls of the COM object. An opening fills a dialog object that belongs to the
 * thread, shows it modally, copies a result out if there is one, and then has the library's
 * windows unloaded. Four of the five openings run inside one shared frame; the conference opening
 * has its own, because two of its outcomes leave the windows alone. The host's names live in the
 * thread's state and not in the object, so they also hold for other objects on the same thread.
 */
#include "dlgactions/dlg_actions.h"

#include "T4OLDlgActions.h"
#include "Tolvo4COM.h"
#include "dlgactions/about_form.h"
#include "dlgactions/add_email_form.h"
#include "dlgactions/conference_form.h"
#include "dlgactions/lang_keys.h"
#include "dlgactions/library_state.h"
#include "dlgactions/match_users_form.h"
#include "dlgactions/send_message_form.h"
#include "kit/com/bstr.h"
#include "shared/dialogs/dialog_languages.h"
#include "shared/runtime/guard.h"

namespace dlgactions {

using kit::com::ComPtr;
using kit::com::to_wstring;
using modErroHandling::subSetLastStep;

namespace {

// The client's automation object as its main interface; an empty one stays empty, any
// other object that is not one raises a type mismatch.
ComPtr<ITolvo> client_object(IDispatch* tolvo) {
    ComPtr<ITolvo> client;
    // The query adds a reference that the returned pointer owns, so the client object lives at
    // least as long as a dialog keeps it.
    if (tolvo) shared::check(tolvo->QueryInterface(IID_ITolvo, client.put_void()), L"Type mismatch");
    return client;
}

// Frame steps 2 to 8 around the member's hand-over, display and result.
template <class F>
void opening(const wchar_t* label, F&& body) {
    shared::guarded(label, [&] {
        shared::dialogs::LNG_Load();
        body();
    });
    // Stands outside the guarded part, so the windows are unloaded even when loading the language
    // or the body failed. The body must therefore copy its result out of the form before it
    // returns.
    subUnloadForms();
}

}  // namespace

HRESULT CDlgActions::final_construct() {
    // The comma expression makes the initialiser true after the install call. A function-local
    // static is initialised once per process, under a lock, so objects created on other threads do
    // not install again.
    static const bool installed = (install_support_modules(), true);
    (void)installed;
    // Counts per thread, because the state is thread_local; final_release takes the count down
    // again on the same thread.
    ++library_state().objects;
    return S_OK;
}

void CDlgActions::final_release() {
    shared::ignoring_errors([] {
        shared::dialogs::LNG_Unload();
        // Only the thread's last object drops the shared references. With two objects alive, the
        // first release takes the count from 2 to 1 and leaves the dialogs' state in place for the
        // other.
        if (--library_state().objects == 0) release_thread_references();
    });
}

HRESULT CDlgActions::query_extra(REFIID riid, void** ppv) {
    // The dispatch interface's own id is answered with the same pointer as IDlgActions.
    if (IsEqualIID(riid, DIID__DlgActions)) return kit::com::hand_out(static_cast<IDlgActions*>(this), ppv);
    return E_NOINTERFACE;
}

STDMETHODIMP CDlgActions::OpenFindTolvoUser(IABContact* ContactToMatch, IDispatch* Tolvo, BSTR* pstrTolvoName) {
    // Cleared before any work, so the caller never sees an uninitialised pointer.
    if (pstrTolvoName) *pstrTolvoName = nullptr;
    std::wstring chosen;
    shared::ignoring_errors([&] {
        subSetLastStep(L"Openeing find user dialog");
        opening(L"IDlgActions_OpenFindTolvoUser", [&] {
            frmMatchUsers& form = match_users_form();
            // The form object outlives a call, and messages are pumped while it is shown, so an
            // opening can find it still loaded. It is hidden before its members are replaced.
            if (form.blnLoaded) form.Hide();
            form.objTolvo = client_object(Tolvo);
            form.objABContact = ComPtr<IABContact>(ContactToMatch);
            // A form that is already loaded still shows the previous contact, so it is refilled
            // here, after both members have been set.
            if (form.blnLoaded) form.reload();
            form.show_modal();
            // Cancel emptied the contact member: nothing chosen. Otherwise (OK, or the
            // window closed by its frame) the contact's name as it is now.
            if (form.objABContact) {
                kit::com::Bstr name;
                shared::check(form.objABContact->get_TolvoName(name.put()), L"TolvoName");
                chosen = name.str();
                // The form object lives as long as the thread, so the contact is let go here
                // instead of being held until the next opening.
                form.objABContact.reset();
            }
        });
    });
    // After a cancel or a failure the text is still empty, and that empty text is what gets copied
    // out.
    if (pstrTolvoName) kit::com::copy_to(chosen, pstrTolvoName);
    return S_OK;
}

STDMETHODIMP CDlgActions::OpenConference(IABContactsCollection* Contacts, IDispatch* Tolvo) {
    shared::ignoring_errors([&] {
        subSetLastStep(L"Opening conference dialog");
        // Stays true when something below raises, so a failed opening still unloads the windows.
        // Only the two early returns clear it.
        bool unload = true;
        shared::guarded(L"IDlgActions_OpenConference", [&] {
            if (!Contacts) {
                modAPI::subTraceError(L"DlgActions::IDlgActions_OpenConference", L"Contacts Is Nothing ");
                unload = false;
                return;
            }
            shared::dialogs::LNG_Load();
            frmConference& form = conference_form();
            if (form.blnLoaded) form.Hide();
            long count = 0;
            shared::check(Contacts->get_Count(&count), L"Count");
            // Checked on the raw count, before the contacts are walked and duplicates dropped: 201
            // entries are refused even if they all name the same person.
            if (count > 200) {
                subShowInformation(L"Too many contacts selected");
                unload = false;
                return;
            }
            form.objContacts = ComPtr<IABContactsCollection>(Contacts);
            form.objTolvo = client_object(Tolvo);
            form.Contacts_Prepare();
            // Counts what is left after duplicates were dropped, so 2 to 69 contacts open the
            // window. A selection of 150 that shrinks to 60 is shown; one that shrinks to 70 is
            // refused.
            if (form.GetContacts() < 2) subShowInformation(modLangs::LNGNOTENOUGHINFO());
            else if (form.GetContacts() < 70) form.show_modal();
            else subShowInformation(L"Too many contacts selected");
        });
        if (unload) subUnloadForms();
    });
    return S_OK;
}

STDMETHODIMP CDlgActions::OpenAbout(BSTR Version) {
    shared::ignoring_errors([&] {
        subSetLastStep(L"Opening about dialog");
        opening(L"DlgActions::IDlgActions_OpenAbout", [&] {
            frmAbout& form = about_form();
            if (form.blnLoaded) form.Hide();
            form.strVersion = to_wstring(Version);
            form.show_modal();
        });
    });
    return S_OK;
}

STDMETHODIMP CDlgActions::OpenSendMessage(BSTR Handles, IDispatch* Tolvo) {
    shared::ignoring_errors([&] {
        subSetLastStep(L"Opening send message dialog ");
        opening(L"IDlgActions_OpenSendMessage", [&] {
            frmSendMessage& form = send_message_form();
            if (form.blnLoaded) form.Hide();
            form.objTolvo = client_object(Tolvo);
            form.Handles = to_wstring(Handles);
            form.show_modal();
        });
    });
    return S_OK;
}

STDMETHODIMP CDlgActions::OpenAddEmailToContact(IABContactsCollection* objContacts, BSTR strEmail,
                                                IABContact** ppContact) {
    if (ppContact) *ppContact = nullptr;
    ComPtr<IABContact> chosen;
    shared::ignoring_errors([&] {
        subSetLastStep(L"Opening dialog for selecting a contact to add an email address to");
        opening(L"IDlgActions_OpenAddEmailToContact", [&] {
            frmAddEmailToContact& form = add_email_form();
            if (form.blnLoaded) form.Hide();
            form.strEmail = to_wstring(strEmail);
            form.colContacts = ComPtr<IABContactsCollection>(objContacts);
            form.show_modal();
            // Takes its own reference before the frame unloads the form, so the contact survives
            // whatever unloading does to the member.
            chosen = form.objABContact;
        });
    });
    // Hands the reference over to the caller, who must release it. Without an out pointer, the
    // local one releases the contact itself.
    if (ppContact) *ppContact = chosen.detach();
    return S_OK;
}

STDMETHODIMP CDlgActions::get_TradeMarkName(BSTR* pVal) {
    // A null out pointer is answered with success and nothing is written.
    if (!pVal) return S_OK;
    return kit::com::copy_to(library_state().TradeMarkName, pVal);
}

STDMETHODIMP CDlgActions::put_TradeMarkName(BSTR newVal) {
    shared::ignoring_errors([&] { library_state().TradeMarkName = to_wstring(newVal); });
    return S_OK;
}

STDMETHODIMP CDlgActions::get_ShortName(BSTR* pVal) {
    if (!pVal) return S_OK;
    return kit::com::copy_to(library_state().ShortName, pVal);
}

STDMETHODIMP CDlgActions::put_ShortName(BSTR newVal) {
    shared::ignoring_errors([&] { library_state().ShortName = to_wstring(newVal); });
    return S_OK;
}

STDMETHODIMP CDlgActions::get_LanguageTranslator(IDispatch** pVal) {
    if (!pVal) return S_OK;
    *pVal = nullptr;
    shared::ignoring_errors([&] {
        const ComPtr<ITolvoLangTranslator> translator = shared::dialogs::LNG_GetTranslator();
        // The query's reference belongs to the caller. With no translator set, the result stays
        // null and the call still succeeds.
        if (translator) translator->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(pVal));
    });
    return S_OK;
}

STDMETHODIMP CDlgActions::put_LanguageTranslator(IDispatch* newVal) {
    shared::guarded(L"IDlgActions_LanguageTranslator", [&] {
        ComPtr<ITolvoLangTranslator> translator;
        // An object of the wrong type raises here, before the setter is reached, so the earlier
        // translator stays. A null argument skips the query and passes null on.
        if (newVal) shared::check(newVal->QueryInterface(IID_ITolvoLangTranslator, translator.put_void()),
                                  L"Type mismatch");
        shared::dialogs::LNG_SetTranslator(translator.get());
    });
    return S_OK;
}

}  // namespace dlgactions
