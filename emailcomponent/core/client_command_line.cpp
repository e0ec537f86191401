/*
 * Builds the command lines that start the client, purely as text. Both builders first check the
 * executable path and return nothing if it could break its quotes. The URI is escaped rather than
 * refused, so once the path is accepted only the total length can make ClientCommandLine return
 * nothing.
 */
#include "emailcomponent/core/client_command_line.h"

namespace tec {
namespace {

// CreateProcess takes at most 32767 characters with the terminating zero.
constexpr size_t kMaxCommandLine = 32766;

bool unsafe(wchar_t c) { return c < 0x20 || c == 0x7f || c == L'"' || c == L'\\'; }

bool usable_executable(std::wstring_view executable) {
    if (executable.empty() || executable.back() == L'\\') return false;
    for (wchar_t c : executable)
        if (c < 0x20 || c == L'"') return false;
    return true;
}

}  // namespace

std::wstring EncodeUriForCommandLine(std::wstring_view uri) {
    static const wchar_t hex[] = L"0123456789ABCDEF";
    std::wstring out;
    out.reserve(uri.size());
    for (wchar_t c : uri) {
        // A percent sign is left alone, so a URI that is already encoded is not encoded twice.
        // Escaped characters are at most 0x7f, so two hex digits suffice: a double quote, 0x22,
        // becomes %22.
        if (unsafe(c)) {
            out += L'%';
            out += hex[(c >> 4) & 0xf];
            out += hex[c & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::wstring> ClientMinimizedCommandLine(std::wstring_view executable) {
    if (!usable_executable(executable)) return std::nullopt;
    return L"\"" + std::wstring(executable) + L"\" /nosplash /minimized";
}

std::optional<std::wstring> ClientCommandLine(std::wstring_view executable, std::wstring_view uri) {
    if (!usable_executable(executable)) return std::nullopt;
    std::wstring line = L"\"" + std::wstring(executable) + L"\" \"/uri:" + EncodeUriForCommandLine(uri) + L"\"";
    if (line.size() > kMaxCommandLine) return std::nullopt;
    return line;
}

}  // namespace tec
