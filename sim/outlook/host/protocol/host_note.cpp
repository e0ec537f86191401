/*
 * Sends a note to the control window of the calling process as a WM_COPYDATA request. Matching on
 * the process id keeps the note from reaching another host that runs at the same time.
 */
#include "sim/outlook/host/protocol/host_note.h"

#include <windows.h>

namespace sim::outlook::protocol {

namespace {

// The control window of the host this code was loaded into.
HWND host_control_window() {
    const DWORD self = GetCurrentProcessId();
    HWND window = nullptr;
    while ((window = FindWindowExW(HWND_MESSAGE, window, kControlWindowClass, nullptr))) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == self) return window;
    }
    return nullptr;
}

}  // namespace

void note_to_host(const std::wstring& source, const Fields& fields) {
    HWND control = host_control_window();
    if (!control) return;
    Fields request{L"note", source};
    request.insert(request.end(), fields.begin(), fields.end());
    const std::wstring text = join_fields(request);
    // The byte count includes the terminating null: a text of 4 characters is sent as 10 bytes.
    COPYDATASTRUCT data{kRequestTag, static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)), const_cast<wchar_t*>(text.c_str())};
    SendMessageW(control, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

}  // namespace sim::outlook::protocol
