// What the store holds, as rows of text fields for a reader outside the host (the host's
// control channel): an item with every property and part, the stores and folders, and the
// folder a request names. Plain C++.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/outlook/model/store.h"

namespace sim::outlook {

using ReportRow = std::vector<std::wstring>;

// A value as text: numbers in decimal, flags "true"/"false", dates "YYYY-MM-DD HH:MM:SS".
std::wstring value_text(const Value& value);
const wchar_t* value_kind_text(Value::Kind kind);

// Every property and part of an item:
//   item <entry id> <kind> <class> <folder path> <store id>
//   property <name> <kind> <value>           (stored ones, and MessageClass, Subject, Size, FileAs as read)
//   sender <name> <address> <address type>;  sender-field <name> <value>
//   recipient <n> <type> <name> <address> <address type>;  recipient-field <n> <name> <value>
//   attachment <n> <file name> <size>;  attachment-field <n> <name> <value>
//   user-property <name> <type> <value>
//   link <n> <entry id> <name of the linked item>
//   member <n> <name> <address> <address type> <entry id of a nested list>
//   recurrence <count> <days apart>
std::vector<ReportRow> describe_item(Store& store, const ItemRecord& item);

// Every store (store <id> <name> <default> <open> <root entry id>) followed by its folders
// in tree order (folder <entry id> <store id> <path> <default item type> <role> <item count>
// <address list id>).
std::vector<ReportRow> describe_folders(Store& store);

// The folder a request names: a default folder's role ("inbox", "contacts"...), an entry
// ID, or a path ("\\Store\Folder\Sub", or without the leading backslashes). Null for none.
FolderRecord* folder_named(Store& store, std::wstring_view name);

}  // namespace sim::outlook
