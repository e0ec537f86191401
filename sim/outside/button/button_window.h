// The button's child window: paints through its owner and turns a mouse click (press and
// release inside the window) or Space/Enter into one call of the owner's clicked().
// Threads: the thread that created the window.
#pragma once

#include <windows.h>

namespace outside {

class ButtonWindowOwner {
public:
    virtual void paint(HDC dc, const RECT& bounds) = 0;
    virtual void clicked() = 0;

protected:
    ~ButtonWindowOwner() = default;
};

// A visible child window of parent at position; null when it cannot be made.
HWND create_button_window(HINSTANCE module, HWND parent, const RECT& position, ButtonWindowOwner* owner);

}  // namespace outside
