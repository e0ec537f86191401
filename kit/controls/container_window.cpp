/*
 * Wraps a native window around a ControlContainer and can pump messages modally until that window
 * goes away. window_proc ties object and window together at WM_NCCREATE and unties them at
 * WM_NCDESTROY, so window_ and container_ are cleared even when the system destroys the window
 * along with its parent. In between, the container sees each message before the window's own
 * handling. container() dereferences a null pointer unless create has succeeded.
 */
#include "kit/controls/container_window.h"

#include <olectl.h>

#include "kit/com/module.h"
#include "kit/controls/window_class.h"
#include "kit/win/gdi.h"

namespace kit::controls {
namespace {

const wchar_t kClassName[] = L"TolvoKitContainer";

}  // namespace

ContainerWindow::~ContainerWindow() { destroy(); }

bool ContainerWindow::create(HWND parent, const RECT& rect, DWORD style, const wchar_t* title) {
    static const ModuleWindowClass window_class(kClassName, &ContainerWindow::window_proc);
    // A second create replaces the earlier window and its controls.
    destroy();
    window_ = CreateWindowExW(0, window_class.name(), title, style | WS_CLIPCHILDREN, rect.left, rect.top,
                              rect.right - rect.left, rect.bottom - rect.top, parent, nullptr,
                              kit::com::Module::instance(), this);
    return window_ != nullptr;
}

void ContainerWindow::destroy() {
    // Must come before DestroyWindow, whose WM_NCDESTROY already resets container_.
    if (container_) container_->close_all();
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
    container_.reset();
}

void ContainerWindow::show_modal(HWND owner) {
    if (!window_ || modal_) return;
    modal_ = true;
    const bool owner_was_enabled = owner && IsWindowEnabled(owner);
    if (owner_was_enabled) EnableWindow(owner, FALSE);
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    MSG message;
    while (window_ && IsWindowVisible(window_)) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        // GetMessageW gives 0 for WM_QUIT and -1 on error; both end the loop, but only the quit is
        // posted again.
        if (got <= 0) {
            if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (ControlContainer::translate_message(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // An owner that was already disabled on entry stays disabled.
    if (owner_was_enabled) EnableWindow(owner, TRUE);
    if (owner && IsWindow(owner)) SetForegroundWindow(owner);
    modal_ = false;
}

void ContainerWindow::hide() {
    if (window_) ShowWindow(window_, SW_HIDE);
}

LRESULT CALLBACK ContainerWindow::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<ContainerWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        // Set here because CreateWindowExW has not returned yet, and handle_message needs window_
        // for the messages sent during creation.
        self->window_ = window;
        self->container_ = std::make_unique<ControlContainer>(window);
    }
    auto* self = reinterpret_cast<ContainerWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages that arrive before WM_NCCREATE find no object and get the default handling.
    if (!self || !self->container_) return DefWindowProcW(window, message, wparam, lparam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->container_.reset();
        self->window_ = nullptr;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    // No exception may cross the system's frames: a failing message gets the default.
    try {
        return self->handle_message(message, wparam, lparam);
    } catch (...) {
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

LRESULT ContainerWindow::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT result = 0;
    if (container_->on_message(message, wparam, lparam, result)) return result;
    switch (message) {
        // Returns without DefWindowProcW, which would destroy the window; hiding keeps the
        // controls for another show.
        case WM_CLOSE:
            if (close_handler_) close_handler_();
            else hide();
            return 0;
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(window_, &client);
            COLORREF colour = 0;
            // Resolves a system colour index to the RGB value that CreateSolidBrush needs.
            OleTranslateColor(container_->ambient().back_colour, nullptr, &colour);
            kit::win::UniqueBrush brush(CreateSolidBrush(colour));
            FillRect(reinterpret_cast<HDC>(wparam), &client, brush.get());
            return 1;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window_, &ps);
            container_->draw_windowless(dc);
            EndPaint(window_, &ps);
            return 0;
        }
    }
    return DefWindowProcW(window_, message, wparam, lparam);
}

}  // namespace kit::controls
