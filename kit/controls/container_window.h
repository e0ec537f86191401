// A window whose whole job is to hold controls: a ControlContainer on a window of its
// own class that paints its background in the ambient back colour, paints its windowless
// controls and hands them their messages. Tests, forms and panes use it as it is.
// Threads: the thread that created it.
#pragma once

#include <windows.h>

#include <memory>

#include "kit/controls/control_container.h"

namespace kit::controls {

class ContainerWindow {
public:
    ContainerWindow() = default;
    ~ContainerWindow();
    ContainerWindow(const ContainerWindow&) = delete;
    ContainerWindow& operator=(const ContainerWindow&) = delete;

    // Makes the window: a child of parent (WS_CHILD in style) or a top-level window.
    bool create(HWND parent, const RECT& rect, DWORD style, const wchar_t* title = L"");
    void destroy();

    HWND handle() const noexcept { return window_; }
    ControlContainer& container() { return *container_; }

private:
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);

    HWND window_ = nullptr;
    std::unique_ptr<ControlContainer> container_;
};

}  // namespace kit::controls
