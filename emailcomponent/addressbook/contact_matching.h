// Whether an address-book contact is a given client user (by name, or by the local part
// of its first e-mail address against the user's handle), and whether two contacts are
// the same contact, as the rules' person filters ask. Run on the caller's thread.
#pragma once

#include "Tolvo4COM.h"
#include "TolvoEmailComponent.h"

namespace tec::addressbook {

// S_OK when the contact is the user, S_FALSE when not, or the failure of a read.
HRESULT ContactMatchesUser(IABContact* contact, ITolvoUser* user);

// S_OK when the person filter with this match type holds for the two contacts, S_FALSE
// when not, or the failure of a read.
HRESULT CompareContacts(long match_type, IABContact* a, IABContact* b);

}  // namespace tec::addressbook
