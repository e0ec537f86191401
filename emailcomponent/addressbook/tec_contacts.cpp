// CTEC: the main object's member that belongs to the address book: the contact of a
// client handle.
#include "emailcomponent/addressbook/call_partner_contacts.h"
#include "kit/com/guard.h"
#include "emailcomponent/core/tec.h"
#include "kit/com/bstr.h"

STDMETHODIMP CTEC::CreateABContactFromHandle(BSTR _strHandle, IABContact** ppContact) {
    return kit::com::guarded([&] { return tec::addressbook::ContactFromFriend(this, _strHandle, ppContact, false); });
}
