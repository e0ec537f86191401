// Contacts for a client handle and for the partner of a call, made by the main object when
// its address book does not know the handle: from the client's friend with that handle,
// or from nothing but the handle and the partner's display name. The contacts are new and
// not added to the address book. Run on the main object's thread.
#pragma once

#include "Tolvo4COM.h"
#include "TolvoEmailComponent.h"

namespace tec::addressbook {

// The friend whose handle is the given one (same length, equal under the user's locale,
// case counts): S_OK, S_FALSE when there is none; E_UNEXPECTED without an attached client.
HRESULT FindFriendByHandle(ITEC* tec, BSTR handle, ITolvoUser** friend_out);

// A contact filled from the friend with that handle; with use_handle, its Tolvo name is
// the given handle. S_FALSE when the handle is no friend.
HRESULT ContactFromFriend(ITEC* tec, BSTR handle, IABContact** contact, bool use_handle);

// A contact whose Tolvo name and only phone number are the handle and whose full name is
// the display name.
HRESULT ContactForCallPartner(ITEC* tec, BSTR handle, BSTR display_name, IABContact** contact);

}  // namespace tec::addressbook
