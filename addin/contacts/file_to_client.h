// Handing a file to the client, in plain C++: the client's command line for a file, the
// folder a mail attachment is saved in (one per second, with a suffix when that folder is
// taken), the attachment's file name made safe for a path and a command line, and the
// name of the status picture of an online status.
//
// Pure functions; any thread.
#pragma once

#include <string>

namespace addin::contacts {

// "\"<client>\" /sendto: \"<file>\"".
std::wstring sendto_command_line(const std::wstring& client_path, const std::wstring& file_path);

// "tolvo-ol-tb-" and the local date and time as year.month.day-hour.minute.second, each
// without leading zeros ("tolvo-ol-tb-2009.10.26-9.5.3"); a later try of the same second
// adds "-2", "-3"...
std::wstring attachment_folder_name(int year, int month, int day, int hour, int minute, int second, int attempt = 1);

// The plain name of an attachment: the base name of what the mail says (after its last
// "\" or "/"), without the characters paths and command lines give a meaning to
// (< > : " / \ | ? * % ^ & control characters), without leading blanks and trailing dots
// and blanks; a reserved device name gets a "_" in front. "." and ".." give "", as does a
// name with nothing left.
std::wstring plain_attachment_name(const std::wstring& name);

// The name an attachment is saved under: its plain name, or "attachment" where that is empty.
std::wstring safe_attachment_name(const std::wstring& name);

// The bare file name of the status picture of a TContactStatus value ("" for csInvalid).
std::wstring status_bitmap_name(long status);

}  // namespace addin::contacts
