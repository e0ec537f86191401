/*
 * Writes wide text to standard output as UTF-8 lines, and runs the calling thread's message loop
 * until a caller's condition holds or a deadline passes.
 */
#include "demo/console.h"

#include <algorithm>
#include <cstdio>

namespace demo {

void print(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool pump_until(const std::function<bool()>& done, DWORD timeout_ms, DWORD poll_ms) {
    const ULONGLONG deadline = GetTickCount64() + timeout_ms;
    for (;;) {
        MSG msg;
        // The queue is emptied before done() is asked, because the handlers that change what
        // done() looks at run inside DispatchMessageW.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return false;
        // Sleeps until input arrives or the shorter limit ends: with 500 ms left and poll_ms 100,
        // at most 100 ms.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, poll_ms)),
                                  QS_ALLINPUT);
    }
}

}  // namespace demo
