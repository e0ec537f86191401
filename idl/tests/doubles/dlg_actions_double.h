// Stands in for the actions dialog class "T4OLDlgActions.DlgActions" until the actions
// dialog deliverable exists: answers IDlgActions, keeps the three properties, opens no
// window and writes down every call (recorded_calls.h, double name "DlgActions"). What the
// user chooses, and what each member returns, is the test's (answers.h); without answers
// nothing is chosen (OpenFindTolvoUser gives the empty text, OpenAddEmailToContact no
// contact) and every member succeeds.
// Apartment-threaded: called on the thread that created it.
#pragma once

#include "dlgs-actions-lib.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"

namespace test_doubles {

class CDlgActionsDouble : public kit::com::ObjectRoot<CDlgActionsDouble>, public kit::com::Dispatch<IDlgActions> {
public:
    using Interfaces = kit::com::InterfaceList<IDlgActions>;

    HRESULT final_construct();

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

private:
    kit::com::Bstr trade_mark_name_;
    kit::com::Bstr short_name_;
    kit::com::ComPtr<IDispatch> translator_;
};

}  // namespace test_doubles
