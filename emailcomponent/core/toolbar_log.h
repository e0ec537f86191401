// "toolbar.log" in the component's module folder: UTF-16 with a byte-order mark, one entry
// a line (log_line.h). Callable on any thread; every call opens and closes the file.
#pragma once

#include <string>

namespace tec {

// Appends one entry to folder + "toolbar.log" (folder ends with a backslash). A file that cannot be opened or written is skipped: logging never
// fails its caller.
void WriteLog(const std::wstring& folder, const std::wstring& text);

// The check made when the main object is made: opens the log for appending (creating an
// empty file) and deletes it when it is larger than 300 whole kilobytes.
void CheckLogSize(const std::wstring& folder);

}  // namespace tec
