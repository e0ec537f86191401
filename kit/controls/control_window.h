// The window of a control that is active in place with a window of its own: a child of
// the container's window whose messages all go to the control that made it.
// Threads: the thread that created the window.
#pragma once

#include <windows.h>

namespace kit::controls {

class ControlWindowHandler {
public:
    // Every message of the window, from WM_NCCREATE to WM_NCDESTROY.
    virtual LRESULT control_window_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) = 0;

protected:
    ~ControlWindowHandler() = default;
};

// A child window of parent at position (parent's client coordinates); null when it
// cannot be made. The window class belongs to the module the kit is linked into.
HWND create_control_window(HWND parent, const RECT& position, DWORD style, DWORD ex_style,
                           ControlWindowHandler* handler);

}  // namespace kit::controls
