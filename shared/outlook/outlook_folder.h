// cOutlookFolder: a reference to one Outlook folder that survives restarts (its path,
// entry and store IDs and name), stored as four registry values or four user properties
// under a common prefix, and resolved back to the folder through the attached Outlook
// (modOutlookCode::oun).
//
// The add-in keeps its journal folder ("Journal") and contact folders ("ContactFolder1"
// to "ContactFolder<n>", with the count "ContactFoldersCount") this way, as values of the
// options key; the settings dialog writes the same values.
//
// Outlook's user-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "shared/registry/simple_reg.h"
#include "shared/runtime/late_object.h"

namespace shared {

class cOutlookFolder {
public:
    std::wstring Path;     // "\\Store\Folder\Sub"
    std::wstring EntryID;  // hexadecimal, as Outlook gives it
    std::wstring StoreID;
    std::wstring Name;

    // The folder by its IDs, else by its path; nothing when none is found or, with a
    // name set, when the folder found is not of that name. Errors are ignored.
    LateObject GetFolder() const;
    // Fills all four fields from a folder (nothing when it is none).
    void GetFromOutlookFolder(const LateObject& folder);

    void SaveToOutlookProps(const LateObject& item, const std::wstring& prefix = L"") const;
    void GetFromOutlookProps(const LateObject& item, const std::wstring& prefix = L"");
    void SaveToRegProps(const cSimpleReg& reg, const std::wstring& prefix = L"") const;
    void GetFromRegProps(const cSimpleReg& reg, const std::wstring& prefix = L"");
};

// The prefixes and the count of the folder references in the options key.
extern const wchar_t kJournalFolderPrefix[];      // "Journal"
extern const wchar_t kContactFoldersCountName[];  // "ContactFoldersCount"
std::wstring contact_folder_prefix(long index);   // "ContactFolder" + index, from 1

// The contact folder references 1 to the count (a missing or unreadable count: none).
std::vector<cOutlookFolder> read_contact_folder_references(const cSimpleReg& reg);
// Writes the references as 1 to n and the count n.
void write_contact_folder_references(const cSimpleReg& reg, const std::vector<cOutlookFolder>& folders);

}  // namespace shared
