// A window whose whole job is to hold controls: a ControlContainer on a window of its
// own class that paints its background in the ambient back colour, paints its windowless
// controls and hands them their messages. Tests, forms and panes use it as it is; a
// dialog's form shows it modally:
//
//   form.create(nullptr, rect, WS_POPUP | WS_CAPTION | WS_SYSMENU, L"Title");
//   form.container().set_key_handler([&](const MSG& m) { ... form.hide(); ... });
//   form.show_modal(owner);   // returns once the form is hidden, closed or destroyed
//
// Threads: the thread that created it.
#pragma once

#include <windows.h>

#include <functional>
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

    // Shows the window over owner (disabled meanwhile) and runs its message loop, keys
    // through the containers first, until the window is hidden or destroyed. A WM_QUIT
    // met meanwhile ends the loop and is posted again for the loop outside.
    void show_modal(HWND owner);
    // Hides the window, which ends a modal show.
    void hide();
    bool showing_modal() const noexcept { return modal_; }
    // What the window's close box does; by default it hides the window.
    void set_close_handler(std::function<void()> handler) { close_handler_ = std::move(handler); }

private:
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);

    HWND window_ = nullptr;
    std::unique_ptr<ControlContainer> container_;
    std::function<void()> close_handler_;
    bool modal_ = false;
};

}  // namespace kit::controls
