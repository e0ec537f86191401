/*
 * Finds the client's path in the registry and starts that program with a URI on its command line.
 * subRunClientURI leads the way: fncGetRegString reads the path, client_command_line builds the
 * line or refuses, start_program creates the process. The first two steps end quietly when they
 * fail; a failed start raises. The registry is read with ANSI calls and the process started with a
 * wide one, hence the two converters.
 */
#include "dlgactions/client_start.h"

#include <vector>

#include "dlgactions/action_rules.h"
#include "kit/win/handle.h"
#include "kit/win/registry.h"
#include "shared/runtime/fault.h"

namespace dlgactions {
namespace {

// The first call measures, the second fills. The length is passed explicitly, so no NUL is
// counted; an empty text returns early because the API treats a length of 0 as an error.
std::string to_ansi(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string ansi(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), ansi.data(), size, nullptr, nullptr);
    return ansi;
}

std::wstring from_ansi(const char* text, size_t length) {
    if (length == 0) return {};
    const int size = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), wide.data(), size);
    return wide;
}

}  // namespace

bool fncGetRegString(HKEY root, const std::wstring& key, const std::wstring& name, std::wstring& text) {
    text.clear();
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, to_ansi(key).c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    kit::win::UniqueHKey holder(opened);
    char buffer[1024];
    DWORD size = sizeof buffer;
    DWORD type = 0;
    if (RegQueryValueExA(opened, to_ansi(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    // The stored size usually counts the closing NUL, but the registry does not ensure one. "C:\A"
    // stored as 5 bytes becomes 4; stored as 4 it stays whole.
    if (size > 0 && buffer[size - 1] == '\0') --size;
    text = from_ansi(buffer, size);
    return true;
}

bool start_program(const std::wstring& path, std::wstring command_line) {
    // CreateProcessW may write into the command line, so it gets a writable, NUL-terminated copy.
    std::vector<wchar_t> command(command_line.begin(), command_line.end());
    command.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started))
        return false;
    // Closing both handles does not end the program; it merely lets go of it.
    kit::win::UniqueKernelHandle process(started.hProcess);
    kit::win::UniqueKernelHandle thread(started.hThread);
    return true;
}

void subRunClientURI(const std::wstring& uri) {
    std::wstring path;
    if (!fncGetRegString(HKEY_LOCAL_MACHINE, L"Software\\Tolvo\\Phone", L"TolvoPath", path)) return;
    const auto line = client_command_line(path, uri);
    if (!line) return;
    // The Win32 code left by CreateProcessW travels as an HRESULT: 2, file not found, becomes
    // 0x80070002.
    if (!start_program(path, *line)) shared::raise(HRESULT_FROM_WIN32(GetLastError()), L"The client could not be started");
}

}  // namespace dlgactions
