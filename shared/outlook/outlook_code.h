// The Outlook routines that the add-in and the settings dialog share: the attached
// Outlook (`oua`) and its "MAPI" namespace (`oun`), the Outlook version, full folder
// paths and folder look-up by path, and reading and writing item user properties.
// Everything is called late-bound, by name.
//
// Outlook's user-interface thread only (the caches need no lock).
#pragma once

#include <functional>
#include <string>

#include "kit/com/variant.h"
#include "shared/runtime/late_object.h"

namespace modOutlookCode {

using shared::LateObject;
using kit::com::Variant;

// The library's Outlook, kept while it is attached.
extern LateObject oua;
extern LateObject oun;

// How the library attaches to Outlook (its subStartOutlook, with a default-folder
// number); the version query attaches through it when no Outlook is held.
void set_outlook_starter(std::function<void(long default_folder)> starter);

// Value-type codes of the user-property routines.
enum ValueType : int { vtInteger = 2, vtDate = 7, vtString = 8, vtBoolean = 11 };

// The integer before the first "." (the whole text without one); 0 when it reads as none.
long fncLeadingNumber(const std::wstring& version);
// Outlook's major version (9 Outlook 2000, 10, 11, 12), read once while attached; 0 when
// it cannot be read. Errors are ignored.
long fncGetOutlookVersion();
// Forgets the version and releases the namespace and the application; errors ignored.
void subReleaseOutlook();

// The folder's path of folder names from the store root down, "\\Store\Folder\Sub".
std::wstring fncGetFullFolderPath(const LateObject& folder, const LateObject& name_space);
// The folder a full path names; a text without "\" names a recipient's shared Inbox.
// Nothing when the path is empty or any step fails.
LateObject fncGetFolderFromPath(const std::wstring& path);

// A user property of an item converted to a value type (see the type codes).
Variant fncGetItemProperty(const LateObject& item, const std::wstring& name, int type, const Variant& default_value);
// Sets a user property, adding it when missing; the item is not saved. Errors go to the
// central error handler as "subSetOutlookValue".
void subSetOutlookValue(const LateObject& item, const std::wstring& name, const Variant& value, int type,
                        bool add_to_folder_fields = false);

}  // namespace modOutlookCode
