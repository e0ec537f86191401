/*
 * Creates the child windows of in-place controls and routes their messages to a
 * ControlWindowHandler. The handler pointer travels through CreateWindowExW as the creation
 * parameter, is stored in the window's user data at WM_NCCREATE and is read back from there for
 * later messages, so the handler must outlive the window.
 */
#include "kit/controls/control_window.h"

#include "kit/com/module.h"
#include "kit/controls/window_class.h"

namespace kit::controls {
namespace {

const wchar_t kClassName[] = L"TolvoKitControl";

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* handler = reinterpret_cast<ControlWindowHandler*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages that arrive before WM_NCCREATE, such as WM_GETMINMAXINFO, find no handler stored
    // yet.
    if (!handler) return DefWindowProcW(window, message, wparam, lparam);
    // The slot is cleared before the handler sees its last message, which the local pointer still
    // delivers; nothing reaches the handler after it.
    if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    // No exception may cross the system's frames: a failing message gets the default.
    try {
        return handler->control_window_message(window, message, wparam, lparam);
    } catch (...) {
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

}  // namespace

HWND create_control_window(HWND parent, const RECT& position, DWORD style, DWORD ex_style,
                           ControlWindowHandler* handler) {
    static const ModuleWindowClass window_class(kClassName, window_proc);
    return CreateWindowExW(ex_style, window_class.name(), L"", style | WS_CHILD, position.left, position.top,
                           position.right - position.left, position.bottom - position.top, parent, nullptr,
                           kit::com::Module::instance(), handler);
}

}  // namespace kit::controls
