// Stands in for the web browser in the URL-opening test: writes the arguments it was
// started with, one a line, to url_recorder.txt beside itself, then sets the event
// "TolvoUrlRecorderDone" that the test waits on.
#include <windows.h>
#include <shellapi.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring file(path);
    file = file.substr(0, file.rfind(L'\\') + 1) + L"url_recorder.txt";
    std::wstring text;
    for (int i = 1; i < count; ++i) text += std::wstring(args[i]) + L"\n";
    LocalFree(args);
    HANDLE out = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(out, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
        CloseHandle(out);
    }
    HANDLE done = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"TolvoUrlRecorderDone");
    if (done) {
        SetEvent(done);
        CloseHandle(done);
    }
    return 0;
}
