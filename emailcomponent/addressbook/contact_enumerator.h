// The enumerator of a contact collection: IEnumVARIANT over the collection's live list,
// each contact as VT_DISPATCH. It keeps the collection alive while it exists; clones walk
// the same list from the same position. Used on the collection's thread.
#pragma once

#include <windows.h>
#include <ole2.h>

namespace tec {
class CABContactsCollection;
}

namespace tec::addressbook {

HRESULT make_contact_enumerator(CABContactsCollection* collection, IUnknown** out, size_t position = 0);

}  // namespace tec::addressbook
