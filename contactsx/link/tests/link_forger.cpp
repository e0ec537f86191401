// Another process that posts and sends to the contacts control's hidden windows what a
// hostile program could: WM_USER with a made-up string pointer, WM_USER + 1 with a made-up
// status, the attach message on the delivery window, and a line in WM_COPYDATA from a
// window that is not the client. Arguments: the delivery window and the client-facing
// window, in hexadecimal. Exit code: what the client-facing window answered the line.
#include <windows.h>

#include <cstdlib>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 100;
    const HWND delivery = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::wcstoull(argv[1], nullptr, 16)));
    const HWND client_facing = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::wcstoull(argv[2], nullptr, 16)));
    const UINT attach = RegisterWindowMessageW(L"TolvoControlAPIAttach");

    PostMessageW(delivery, WM_USER, static_cast<WPARAM>(0x12345678), 0);
    PostMessageW(delivery, WM_USER, 0, 0);
    PostMessageW(delivery, WM_USER + 1, 0, 0);
    PostMessageW(delivery, WM_USER + 1, 0, 3);
    PostMessageW(delivery, attach, reinterpret_cast<WPARAM>(delivery), 2);

    const HWND own = CreateWindowExW(0, L"STATIC", L"forger", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const char line[] = "USERSTATUS FORGED";
    COPYDATASTRUCT data{0, sizeof line, const_cast<char*>(line)};
    DWORD_PTR result = 99;
    if (!SendMessageTimeoutW(client_facing, WM_COPYDATA, reinterpret_cast<WPARAM>(own), reinterpret_cast<LPARAM>(&data),
                             SMTO_NORMAL, 10000, &result))
        return 101;
    return static_cast<int>(result);
}
