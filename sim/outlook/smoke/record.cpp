#include "sim/outlook/smoke/record.h"

#include <windows.h>

#include "sim/outlook/host/protocol/control_protocol.h"

namespace sim::outlook::smoke {

namespace {

// The control window of the host this add-in was loaded into.
HWND host_control_window() {
    const DWORD self = GetCurrentProcessId();
    HWND window = nullptr;
    while ((window = FindWindowExW(HWND_MESSAGE, window, protocol::kControlWindowClass, nullptr))) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == self) return window;
    }
    return nullptr;
}

}  // namespace

void record(const std::vector<std::wstring>& fields) {
    HWND control = host_control_window();
    if (!control) return;
    protocol::Fields request{L"note", L"smoke"};
    request.insert(request.end(), fields.begin(), fields.end());
    const std::wstring text = protocol::join_fields(request);
    COPYDATASTRUCT data{protocol::kRequestTag, static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)),
                        const_cast<wchar_t*>(text.c_str())};
    SendMessageW(control, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

}  // namespace sim::outlook::smoke
