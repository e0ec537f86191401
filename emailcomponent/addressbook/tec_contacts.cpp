// CTEC: the main object's members that belong to the address book: the contact of a
// client handle and the form check of Tolvo names that every Tolvo name put relies on.
#include "emailcomponent/addressbook/call_partner_contacts.h"
#include "emailcomponent/addressbook/tolvo_name.h"
#include "kit/com/guard.h"
#include "emailcomponent/core/tec.h"
#include "kit/com/bstr.h"

STDMETHODIMP CTEC::CreateABContactFromHandle(BSTR _strHandle, IABContact** ppContact) {
    return kit::com::guarded([&] { return tec::addressbook::ContactFromFriend(this, _strHandle, ppContact, false); });
}

STDMETHODIMP CTEC::TVerifyTolvoName(BSTR Handle, VARIANT_BOOL* pvtfValid) {
    if (!pvtfValid) return E_INVALIDARG;
    *pvtfValid = VARIANT_FALSE;
    switch (tec::addressbook::tolvo_name_form(kit::com::to_view(Handle))) {
        case tec::addressbook::TolvoNameForm::Valid: *pvtfValid = VARIANT_TRUE; return S_OK;
        case tec::addressbook::TolvoNameForm::Invalid: return S_OK;
        default: return S_FALSE;
    }
}
