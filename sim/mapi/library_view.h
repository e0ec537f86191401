// The library's view of the shared store: look-ups by entry and store ID, folder contents
// in a chosen order, address entries, distribution-list members and the address lists
// behind contact folders. Plain C++ over sim::outlook::Store, so the COM classes stay
// thin and these rules can be tested on a store of their own.
//
// Called on the host's user-interface thread, like the store itself.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/outlook/model/store.h"

namespace sim::mapi {

using sim::outlook::Contact;
using sim::outlook::FolderRecord;
using sim::outlook::ItemRecord;
using sim::outlook::ListMember;
using sim::outlook::Store;
using sim::outlook::StoreRecord;

// The stores the library lists: the open ones, in the store's order.
std::vector<const StoreRecord*> open_stores(const Store& store);

// A message by its entry ID in the store of `store_id`, or in the default store when no
// store ID is given; null when there is none there or that store is closed.
std::shared_ptr<ItemRecord> find_message(Store& store, const std::wstring& entry_id, const std::wstring* store_id);
// A folder by the same rule.
const FolderRecord* find_folder(Store& store, const std::wstring& entry_id, const std::wstring* store_id);

// The entry ID of the store that holds a filed item; "" for an item in no folder.
std::wstring store_id_of(Store& store, const ItemRecord& item);

// A folder's items, sorted by a named property when `sort_property` is set (stable:
// equal values keep the order in which the items were filed).
std::vector<std::shared_ptr<ItemRecord>> folder_items(const Store& store, const std::wstring& folder_id,
                                                      const std::optional<std::wstring>& sort_property,
                                                      bool descending);

// The SMTP address of an address entry: its address when it is an SMTP entry, else the
// "SMTPAddress" (or PR_SMTP_ADDRESS) property it carries; "" when it has none.
std::wstring smtp_address(const Contact& entry);

// The city of a contact: mailing, then business, then home address city.
std::wstring contact_city(const ItemRecord& contact);

// The distribution list a member stands for; null for a person or a list that is gone.
std::shared_ptr<ItemRecord> member_list(const Store& store, const ListMember& member);

struct AddressListInfo {
    std::wstring name;          // the folder's name
    std::wstring container_id;  // its right-most characters are the folder's entry ID
    std::wstring folder_id;
};
// One address list for every contact folder of the open stores that has a container ID.
std::vector<AddressListInfo> address_lists(Store& store);

}  // namespace sim::mapi
