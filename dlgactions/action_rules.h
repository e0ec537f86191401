// The rules of the actions dialogs that need no window: the call-origin tag of a host, the
// targets a conference may call and its URI, the client's command line, the send-message
// recipients, and the add-e-mail limit of addresses with its column widths. Pure.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dlgactions {

// "Thunderbird" gives "TBTB", "Outlook" "OLTB", "Express" "OETB": case-sensitive
// substring tests in that order, the last match winning; none gives the empty tag.
std::wstring call_origin_tag(const std::wstring& short_name);
// "tolvo:" + targets (joined by ";") + "?call&origin=" + tag.
std::wstring conference_uri(const std::wstring& targets, const std::wstring& tag);
// A target may go into the conference URI: not blank, and without a character that would
// end it or start another target or parameter (";", "?", "&", "#", a double quote) and
// without control characters. Contact texts are raw, so every other one is left out.
bool is_callable_target(const std::wstring& target);

// One command-line argument quoted by the platform's rules (CommandLineToArgvW and the C
// runtime read it back as exactly this text).
std::wstring quote_argument(const std::wstring& argument);
// "<path>" "/uri:<uri>": the program path quoted, one argument for the URI. Nothing for an
// empty path, one holding a double quote or a control character, or a line longer than a
// process may have.
std::optional<std::wstring> client_command_line(const std::wstring& path, const std::wstring& uri);

// The recipients of a ";"-separated text: every part trimmed of blanks, empty ones left out.
std::vector<std::wstring> split_recipients(const std::wstring& handles);

// The e-mail columns and the limit of addresses after the addition, for the largest
// number of addresses a listed contact holds: an Outlook host (not Outlook Express) keeps
// three, a Thunderbird host two, any other one more than the largest.
struct EmailLimit {
    int columns;
    int max_count;
};
EmailLimit email_limit(int largest, const std::wstring& short_name);
// The width of every e-mail column (twips) for a list W wide with c columns; nothing below
// two columns (there is no e-mail column to share the width).
std::optional<long> email_column_width(long list_width, int columns);

// Case-insensitive "contains" (invariant culture).
bool contains_no_case(const std::wstring& text, const std::wstring& part);

}  // namespace dlgactions

namespace dlgactions {

// The name of the row picture for a contact's client status (TContactStatus).
std::wstring fncOnlineStatusToBitmapFileName(long status);

}  // namespace dlgactions
