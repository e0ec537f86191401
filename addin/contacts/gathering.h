// modTolvoCommands' and modRedemption's gathering of address-book contacts for an action
// on several people: the contacts of the active explorer's selection (contact items, and
// the members of distribution lists, nested lists followed to any depth, each list once),
// of the mail of the active inspector or the one mail selected (sender and recipients, the
// user's own addresses left out), and the one person of a one-member list. The two
// gatherings show the progress dialog, whose Cancel stops them.
//
// Outlook's user-interface thread only; the gatherings let window messages run once per
// item, the only point at which Cancel can act.
#pragma once

#include <set>
#include <string>

#include "TolvoEmailComponent.h"
#include "kit/com/com_ptr.h"
#include "shared/runtime/late_object.h"

namespace modTolvoCommands {

// The contacts of the explorer's selection; none after Cancel or an error. With
// `client_names_only` a contact is taken only when it has a client name, else also when
// it has a phone number.
kit::com::ComPtr<IABContactsCollection> fncFindSelectedUsers(bool client_names_only, const std::wstring& heading);
// Adds the members of an Outlook distribution list.
void AddDistListToCollection(const shared::LateObject& list, IABContactsCollection* contacts, bool client_names_only);
// Adds the members of an address list of the library (its Count and Item, by name),
// following nested lists; `followed` holds the lists already walked.
void AddAddressListToCollection(const shared::LateObject& members, IABContactsCollection* contacts,
                                bool client_names_only, std::set<std::wstring>* followed = nullptr);
// The contact of the only member of a one-member distribution list, or none.
kit::com::ComPtr<IABContact> ResolveSinglePersonDistList(const shared::LateObject& list);

}  // namespace modTolvoCommands

namespace modRedemption {

// The sender and recipients of the open mail (or of the one selected mail); for any other
// selection, the selection's contacts. None after Cancel.
kit::com::ComPtr<IABContactsCollection> fncFindInspectorUsers(const std::wstring& heading);

}  // namespace modRedemption
