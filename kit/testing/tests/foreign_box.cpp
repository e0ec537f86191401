// Another program's dialog, for the dialog watch's test:
//   kit_foreign_box <title> <shown event> <take event> <taken event>
// shows a message box with the title and sets the shown event once the box is active.
// When the take event is set it brings a window of its own to the foreground, then sets
// the taken event. It ends when its box is closed.
#include <windows.h>
#include <shellapi.h>

#include "kit/win/dialog_hook.h"
#include "kit/win/handle.h"

namespace {

struct Events {
    HANDLE take;
    HANDLE taken;
};

DWORD WINAPI take_foreground(void* argument) {
    const auto* events = static_cast<const Events*>(argument);
    if (WaitForSingleObject(events->take, 60000) != WAIT_OBJECT_0) return 1;
    HWND window = CreateWindowExW(0, L"STATIC", L"Another program's window", WS_POPUP | WS_VISIBLE, 300, 300, 200,
                                  100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(window);
    SetEvent(events->taken);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}

}  // namespace

int main() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count != 5) return 2;
    kit::win::UniqueKernelHandle shown(OpenEventW(EVENT_MODIFY_STATE, FALSE, arguments[2]));
    kit::win::UniqueKernelHandle take(OpenEventW(SYNCHRONIZE, FALSE, arguments[3]));
    kit::win::UniqueKernelHandle taken(OpenEventW(EVENT_MODIFY_STATE, FALSE, arguments[4]));
    if (!shown || !take || !taken) return 3;
    Events events{take.get(), taken.get()};
    kit::win::UniqueKernelHandle thread(CreateThread(nullptr, 0, take_foreground, &events, 0, nullptr));
    if (!thread) return 4;
    kit::win::DialogHook active([&](HWND) { SetEvent(shown.get()); });
    MessageBoxW(nullptr, L"Not the test's box", arguments[1], MB_OK);
    LocalFree(arguments);
    return 0;
}
