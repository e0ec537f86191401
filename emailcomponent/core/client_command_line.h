// The one rule for starting the client with a client URI: the command line
//   "<client executable>" "/uri:<URI>"
// in which the URI can never end its quoted parameter or add a switch of its own: a
// double quote, a backslash (which would escape the closing quote) and every control
// character are percent-encoded. No COM, no windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tec {

// The URI as it may stand inside the quoted parameter.
std::wstring EncodeUriForCommandLine(std::wstring_view uri);

// The whole command line; nothing when the executable path is empty, ends in a backslash
// or holds a double quote or control character, or when the line would be longer than a process may have.
std::optional<std::wstring> ClientCommandLine(std::wstring_view executable, std::wstring_view uri);

// The line that starts the client minimised: "<client executable>" /nosplash /minimized;
// nothing for a path that the rule above refuses.
std::optional<std::wstring> ClientMinimizedCommandLine(std::wstring_view executable);

}  // namespace tec
