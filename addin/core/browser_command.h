// The default browser's program from its "open" command, and the parameters that hand it
// one address. Pure.
#pragma once

#include <optional>
#include <string>

namespace addin {

// The text between the first two double quotes when the command begins with one; else up
// to the first blank after the last "\" (the whole text when there is none).
std::wstring browser_program_of(const std::wstring& command);
// The address quoted as one parameter; none when it holds a double quote, which would end
// the parameter early and pass the rest to the browser as options of its own.
std::optional<std::wstring> browser_parameters(const std::wstring& url);

}  // namespace addin
