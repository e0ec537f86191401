// CTEC: the ITEC members of the client commands. Each passes its arguments on to the client
// link behind the exception barrier.
#include "emailcomponent/core/tec.h"
#include "kit/com/guard.h"

using kit::com::guarded;

// The link answers through the success code: S_OK means a call is on, another success code means
// none. That code is turned into the flag and the caller gets plain S_OK. On failure *pvtfInCall
// is left unwritten.
STDMETHODIMP CTEC::get_CallStatus(VARIANT_BOOL* pvtfInCall) {
    if (!pvtfInCall) return E_INVALIDARG;
    return guarded([&] {
        const HRESULT hr = client_.UpdateCallState();
        // Failures must leave before the comparison below, which would otherwise report them as
        // "no call".
        if (FAILED(hr)) return hr;
        *pvtfInCall = hr == S_OK ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

STDMETHODIMP CTEC::TAbout() {
    return guarded([&] { return client_.About(version_); });
}

STDMETHODIMP CTEC::TFocus() {
    return guarded([&] { return client_.Focus(); });
}

STDMETHODIMP CTEC::TSendMessage(IABContactsCollection* pContacts, BSTR Text, BSTR Topic) {
    return guarded([&] { return client_.SendMessageTo(pContacts, Text, Topic); });
}

// Only the contacts reach the link. The two strings are unnamed because they are not used, so a
// text or topic given here has no effect.
STDMETHODIMP CTEC::TSendSMS(IABContactsCollection* pContacts, BSTR, BSTR) {
    return guarded([&] { return client_.SendSms(pContacts); });
}

STDMETHODIMP CTEC::TFindTolvoName(IABContact* pContact, BSTR* pstrName) {
    return guarded([&] { return client_.FindTolvoName(pContact, pstrName); });
}

STDMETHODIMP CTEC::TVerifyTolvoName(BSTR Handle, VARIANT_BOOL* pvtfValid) {
    return guarded([&] { return client_.VerifyTolvoName(Handle, pvtfValid); });
}

STDMETHODIMP CTEC::THangUpCall() {
    return guarded([&] { return client_.HangUpCall(); });
}

// A contact, when one is given, must be an address-book contact (a late-bound caller that
// leaves the optional argument out passes null).
STDMETHODIMP CTEC::TCall(BSTR PhoneNumber, IABContact* pABContact) {
    // The query gives the lambda its own reference on the contact, which lasts until the link's
    // Call has returned. With a null pABContact the holder stays empty and the link receives null.
    // An object that does not answer to IABContact ends in E_INVALIDARG before the link is asked
    // to do anything.
    return guarded([&] {
        kit::com::ComPtr<IABContact> contact;
        if (pABContact && FAILED(pABContact->QueryInterface(IID_IABContact, contact.put_void()))) return E_INVALIDARG;
        return client_.Call(PhoneNumber, contact.get());
    });
}

STDMETHODIMP CTEC::TFindOnlineStatus(BSTR Username, TContactStatus* pStatus) {
    return guarded([&] { return client_.FindOnlineStatus(Username, pStatus); });
}

STDMETHODIMP CTEC::TFindOnlineStatusText(BSTR Username, BSTR* pstrStatus) {
    return guarded([&] { return client_.FindOnlineStatusText(Username, pstrStatus); });
}

STDMETHODIMP CTEC::get_TCurrentUserStatus(_TUserStatus* pStatus) {
    return guarded([&] { return client_.GetCurrentUserStatus(pStatus); });
}

STDMETHODIMP CTEC::put_TCurrentUserStatus(_TUserStatus Status) {
    // The status goes on unchanged, with no range check at this level; the caller gets the link's
    // own result unless the barrier steps in.
    return guarded([&] { return client_.PutCurrentUserStatus(Status); });
}

STDMETHODIMP CTEC::TSendInvitation(BSTR EmailAddress, BSTR DisplayName, BSTR TolvoName) {
    return guarded([&] { return client_.SendInvitation(EmailAddress, DisplayName, TolvoName); });
}

STDMETHODIMP CTEC::TOpenAddEmailToContact(IABContactsCollection* objContacts, BSTR Email, IABContact** ppContact) {
    return guarded([&] { return client_.OpenAddEmailToContact(objContacts, Email, ppContact); });
}

STDMETHODIMP CTEC::TExecuteDefaultAction(IABContact* pContact) {
    return guarded([&] { return client_.ExecuteDefaultAction(pContact); });
}

// The second string is unnamed and ignored; the link gets the phone number alone.
STDMETHODIMP CTEC::AddToTolvoOut(BSTR PhoneNumber, BSTR) {
    return guarded([&] { return client_.AddToTolvoOut(PhoneNumber); });
}
