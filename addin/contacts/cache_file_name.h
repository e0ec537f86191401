// Where the contact cache file of an Outlook profile lies below the user's application-data
// folder. Free of COM and windows, so that the tests which start the add-in from the
// store's own contacts remove the very file the add-in reads.
#pragma once

#include <string>

namespace addin::contacts {

// "Tolvo\TOToolbar\<profile>.3.CCS.txt", relative to the application-data folder.
inline std::wstring cache_file_below_app_data(const std::wstring& profile) {
    return L"Tolvo\\TOToolbar\\" + profile + L".3.CCS.txt";
}

}  // namespace addin::contacts
