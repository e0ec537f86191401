// The one message box of the client link: the client's version is not supported.
//
// Threads: the host's user-interface thread (the box runs a modal loop there).
#pragma once

#include <string>

namespace TCX {

// The box's text with the version put in place of "%s" as it is.
std::wstring VersionRefusalText(const std::wstring& version);

// A box without owner window, caption "Error", error icon, OK.
void ShowVersionRefusal(const std::wstring& version);

}  // namespace TCX
