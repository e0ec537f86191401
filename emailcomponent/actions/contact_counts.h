// What the actions for several contacts count in a collection: the contacts with a Tolvo
// name (named) and those that can be called (named, or with more numbers than fax
// numbers). Used on the collection's thread.
#pragma once

#include "TolvoEmailComponent.h"

namespace tec::actions {

// `strict`: a contact whose Tolvo name or numbers cannot be read counts as neither;
// otherwise such a failure reads as no name or no numbers. A failure of the collection's
// Count is returned.
HRESULT CountNamedAndCallable(IABContactsCollection* contacts, bool strict, long& named, long& callable);

}  // namespace tec::actions
