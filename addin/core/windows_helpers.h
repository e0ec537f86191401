// Windows helpers of the add-in: web pages, the default browser, special and temporary
// folders, and file and folder tests.
//
// Outlook's user-interface thread (the caches need no lock).
#pragma once

#include <string>

namespace modAPI {

// Opens a web page: through the shell, or with inNewWindow in a new window of the
// default browser (the address passed as one quoted parameter; an address holding a
// double quote is refused). Errors are ignored.
void subOpenURL(const std::wstring& url, bool in_new_window);
// The default web browser's program (HKEY_CLASSES_ROOT "http\shell\open\command"),
// cached once found; "" when there is none.
std::wstring fncGetDefaultBrowser();
// A shell special folder's path ending in "\" (26: the user's application data); "" when
// the shell knows no such folder.
std::wstring fncGetSpecialFolder(long folder_id);

}  // namespace modAPI

namespace modScriptingReplacements {

// True when path names an existing file (exactly: no wildcards, no directory).
bool fncFileExists(const std::wstring& path);
// True when path names an existing folder. Changes no current directory.
bool fncFolderExists(const std::wstring& path);
// The user's temporary folder, cached.
std::wstring fncGetTempPath();

}  // namespace modScriptingReplacements
