/*
 * Cuts the program path out of a browser command line and quotes an address as its single
 * parameter.
 */
#include "addin/core/browser_command.h"

namespace addin {

std::wstring browser_program_of(const std::wstring& command) {
    if (!command.empty() && command[0] == L'"') {
        const size_t close = command.find(L'"', 1);
        if (close != std::wstring::npos) return command.substr(1, close - 1);
    }
    const size_t last_backslash = command.rfind(L'\\');
    if (last_backslash == std::wstring::npos) return command;
    // Searching after the last backslash skips blanks in folder names: C:\My Apps\web.exe -new
    // gives C:\My Apps\web.exe.
    const size_t blank = command.find(L' ', last_backslash);
    return blank == std::wstring::npos ? command : command.substr(0, blank);
}

std::optional<std::wstring> browser_parameters(const std::wstring& url) {
    if (url.find(L'"') != std::wstring::npos) return std::nullopt;
    return L"\"" + url + L"\"";
}

}  // namespace addin
