// MAPI property tags as the library reads them from the shared store: by tag on items,
// address entries and attachments. Plain C++ over the store's records.
//
// A tag is looked up first as a raw property that a fixture or the host stored under its
// text form ("0x3A26001E"), then through the table of tags that stand for a named
// property (PR_SUBJECT is the item's Subject). A Unicode string tag (type 0x001F) reads
// the same property as its 8-bit form (0x001E). An absent property is an empty value.
#pragma once

#include <cstdint>
#include <string>

#include "sim/outlook/model/store.h"

namespace sim::mapi {

using sim::outlook::Value;

// "0x3A26001E": the form under which the store keeps properties by tag.
std::wstring tag_key(std::uint32_t tag);

Value item_tag_value(const sim::outlook::ItemRecord& item, std::uint32_t tag);
Value address_entry_tag_value(const sim::outlook::Contact& entry, std::uint32_t tag);
Value attachment_tag_value(const sim::outlook::Attachment& attachment, std::uint32_t tag);

}  // namespace sim::mapi
