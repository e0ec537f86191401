// CTEC: the members of the parts of the component that are not built yet (the client
// commands, the actions, the rules, the friends workers, the directory search and the
// update check). Each answers E_NOTIMPL until its part is built.
#include "emailcomponent/core/tec.h"

STDMETHODIMP CTEC::get_CallStatus(VARIANT_BOOL*) { return E_NOTIMPL; }
STDMETHODIMP CTEC::get_TolvoQuickLaunchActions(TActionType, ITolvoActionCollection**) { return E_NOTIMPL; }
STDMETHODIMP CTEC::get_TolvoDropDownActions(TActionType, ITolvoActionCollection**) { return E_NOTIMPL; }
STDMETHODIMP CTEC::get_TolvoActions(TActionType, ITolvoActionCollection**) { return E_NOTIMPL; }
STDMETHODIMP CTEC::get_DDActionsForContact(VARIANT, ITolvoActionCollection**) { return E_NOTIMPL; }
STDMETHODIMP CTEC::get_ActionsForContact(VARIANT, ITolvoActionCollection**) { return E_NOTIMPL; }
STDMETHODIMP CTEC::get_DDContactCollActions(IABContactsCollection*, ITolvoActionCollection**) { return E_NOTIMPL; }
STDMETHODIMP CTEC::CheckUpdate(BSTR, VARIANT_BOOL*) { return E_NOTIMPL; }
STDMETHODIMP CTEC::AddToTolvoOut(BSTR, BSTR) { return E_NOTIMPL; }
STDMETHODIMP CTEC::GetFriendsAsync(long) { return E_NOTIMPL; }
STDMETHODIMP CTEC::MakeUpdate(BSTR, BSTR, VARIANT_BOOL) { return E_NOTIMPL; }
STDMETHODIMP CTEC::LoadRules() { return E_NOTIMPL; }
STDMETHODIMP CTEC::SaveRules() { return E_NOTIMPL; }
STDMETHODIMP CTEC::TAbout() { return E_NOTIMPL; }
STDMETHODIMP CTEC::TFocus() { return E_NOTIMPL; }
STDMETHODIMP CTEC::TSendMessage(IABContactsCollection*, BSTR, BSTR) { return E_NOTIMPL; }
STDMETHODIMP CTEC::TSendSMS(IABContactsCollection*, BSTR, BSTR) { return E_NOTIMPL; }
STDMETHODIMP CTEC::TFindTolvoName(IABContact*, BSTR*) { return E_NOTIMPL; }
STDMETHODIMP CTEC::THangUpCall() { return E_NOTIMPL; }
STDMETHODIMP CTEC::TFindOnlineStatus(BSTR, TContactStatus*) { return E_NOTIMPL; }
STDMETHODIMP CTEC::TFindOnlineStatusText(BSTR, BSTR*) { return E_NOTIMPL; }
STDMETHODIMP CTEC::get_TCurrentUserStatus(_TUserStatus*) { return E_NOTIMPL; }
STDMETHODIMP CTEC::put_TCurrentUserStatus(_TUserStatus) { return E_NOTIMPL; }
STDMETHODIMP CTEC::TSendInvitation(BSTR, BSTR, BSTR) { return E_NOTIMPL; }
STDMETHODIMP CTEC::TOpenAddEmailToContact(IABContactsCollection*, BSTR, IABContact**) { return E_NOTIMPL; }
STDMETHODIMP CTEC::MatchRules(ITriggerInfo*, IRuleActionCollection**) { return E_NOTIMPL; }
STDMETHODIMP CTEC::TExecuteDefaultAction(IABContact*) { return E_NOTIMPL; }
STDMETHODIMP CTEC::TExecuteTolvoAction(TActionType, TActionID, VARIANT, VARIANT) { return E_NOTIMPL; }
STDMETHODIMP CTEC::TDetermineActionTypes(VARIANT, SAFEARRAY**) { return E_NOTIMPL; }
STDMETHODIMP CTEC::IsUpdateBusy(VARIANT_BOOL*) { return E_NOTIMPL; }
STDMETHODIMP CTEC::UpdateBusy_Set() { return E_NOTIMPL; }
STDMETHODIMP CTEC::UpdateBusy_Reset() { return E_NOTIMPL; }
STDMETHODIMP CTEC::Search(TSearchType, VARIANT_BOOL, long*) { return E_NOTIMPL; }

// The call itself is a client command; what is settled here is the argument: a contact,
// when one is given, must be an address-book contact (a late-bound caller that leaves the
// optional argument out passes null), and without the client or its attachment there is
// nothing to call with.
STDMETHODIMP CTEC::TCall(BSTR, IABContact* pABContact) {
    if (pABContact) {
        kit::com::ComPtr<IABContact> contact;
        if (FAILED(pABContact->QueryInterface(IID_IABContact, contact.put_void()))) return E_INVALIDARG;
    }
    if (!client_.client() || !client_.attached()) return E_FAIL;
    return E_NOTIMPL;
}
