// tolvo-shell-recorder.exe: the program a test points a URL scheme's "open" handler at, in
// place of the browser. It appends what it was asked to open (its first argument) as one
// UTF-8 line to the file that TOLVO_SHELL_RECORDS names, then signals the event that
// TOLVO_SHELL_EVENT names, so the test waits for the open instead of guessing a time.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

std::wstring environment(const wchar_t* name) {
    wchar_t buffer[1024];
    const DWORD n = GetEnvironmentVariableW(name, buffer, 1024);
    return n > 0 && n < 1024 ? std::wstring(buffer, n) : std::wstring();
}

std::string utf8(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const std::wstring opened = argv && argc > 1 ? argv[1] : L"";
    if (argv) LocalFree(argv);
    const std::wstring records = environment(L"TOLVO_SHELL_RECORDS");
    if (records.empty()) return 2;
    HANDLE file = CreateFileW(records.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 3;
    const std::string line = utf8(opened) + "\n";
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
    const std::wstring event_name = environment(L"TOLVO_SHELL_EVENT");
    if (!event_name.empty()) {
        if (HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, event_name.c_str())) {
            SetEvent(event);
            CloseHandle(event);
        }
    }
    return 0;
}
