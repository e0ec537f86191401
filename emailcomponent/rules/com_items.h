// Walking the items of a COM collection (Count, then Item 1 to Count): items that cannot
// be read, or are null, are passed over, as every reader of the rules does.
// Threads: the collection's apartment.
#pragma once

#include <windows.h>
#include <ole2.h>

#include "kit/com/com_ptr.h"

namespace tec::rules {

template <class Item, class List, class Visit>
void ForEachItem(List* list, Visit&& visit) {
    long count = 0;
    if (!list || FAILED(list->get_Count(&count))) return;
    for (long i = 1; i <= count; ++i) {
        kit::com::ComPtr<Item> item;
        if (SUCCEEDED(list->get_Item(i, item.put())) && item) visit(item);
    }
}

}  // namespace tec::rules
