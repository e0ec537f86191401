// DlgActions ("T4OLDlgActions.DlgActions"): the actions dialog's entry. The e-mail
// component creates one per action, puts ShortName, TradeMarkName and LanguageTranslator,
// calls one opening member and releases it. Each opening records its step, loads the
// language, hands its arguments to one dialog object, shows that window modally without
// an owner, reads the result and unloads every window of the library. Every member answers
// S_OK; failures go to the library's error report.
//
// Apartment-threaded: called on the thread that created it, which keeps pumping messages
// while a window is shown. The state is the thread's (library_state.h).
#pragma once

#include "dlgs-actions-lib.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"

namespace dlgactions {

class CDlgActions : public kit::com::ObjectRoot<CDlgActions>, public kit::com::Dispatch<IDlgActions, 2> {
public:
    using Interfaces = kit::com::InterfaceList<IDlgActions>;

    HRESULT final_construct();
    void final_release();
    HRESULT query_extra(REFIID riid, void** ppv);

    STDMETHODIMP OpenFindTolvoUser(IABContact* ContactToMatch, IDispatch* Tolvo, BSTR* pstrTolvoName) override;
    STDMETHODIMP OpenConference(IABContactsCollection* Contacts, IDispatch* Tolvo) override;
    STDMETHODIMP OpenAbout(BSTR Version) override;
    STDMETHODIMP OpenSendMessage(BSTR Handles, IDispatch* Tolvo) override;
    STDMETHODIMP OpenAddEmailToContact(IABContactsCollection* objContacts, BSTR strEmail,
                                       IABContact** ppContact) override;
    STDMETHODIMP get_TradeMarkName(BSTR* pVal) override;
    STDMETHODIMP put_TradeMarkName(BSTR newVal) override;
    STDMETHODIMP get_ShortName(BSTR* pVal) override;
    STDMETHODIMP put_ShortName(BSTR newVal) override;
    STDMETHODIMP get_LanguageTranslator(IDispatch** pVal) override;
    STDMETHODIMP put_LanguageTranslator(IDispatch* newVal) override;
};

}  // namespace dlgactions
