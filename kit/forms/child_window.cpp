/*
 * Connects a window to its C++ owner: create passes the object as the creation parameter, and
 * window_proc stores it in the window's user data, then offers messages to the handler before the
 * default. On destruction both links are cut, so neither side keeps a stale pointer.
 */
#include "kit/forms/child_window.h"

#include "kit/com/module.h"
#include "kit/controls/window_class.h"
#include "kit/win/gdi.h"

namespace kit::forms {
namespace {
const wchar_t kClassName[] = L"TolvoKitChild";
}

ChildWindow::~ChildWindow() {
    // If the parent has already destroyed this window, WM_NCDESTROY has set window_ to null and
    // nothing is destroyed twice.
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
}

bool ChildWindow::create(HWND parent, const RECT& rect, DWORD style, Handler handler) {
    static const kit::controls::ModuleWindowClass window_class(kClassName, &ChildWindow::window_proc);
    // Must be set before CreateWindowExW, which sends messages before it returns. A handler that
    // takes WM_NCCREATE must set a nonzero result, or creation fails.
    handler_ = std::move(handler);
    window_ = CreateWindowExW(0, window_class.name(), L"", style | WS_CHILD, rect.left, rect.top,
                              rect.right - rect.left, rect.bottom - rect.top, parent, nullptr,
                              kit::com::Module::instance(), this);
    return window_ != nullptr;
}

void ChildWindow::set_back_colour(COLORREF colour) {
    back_ = colour;
    // TRUE requests an erase, which is where the new colour gets painted.
    if (window_) InvalidateRect(window_, nullptr, TRUE);
}

LRESULT CALLBACK ChildWindow::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<ChildWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->window_ = window;
    }
    auto* self = reinterpret_cast<ChildWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages can arrive before WM_NCCREATE has stored the owner; they get the default.
    if (!self) return DefWindowProcW(window, message, wparam, lparam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    LRESULT result = 0;
    try {
        if (self->handler_ && self->handler_(message, wparam, lparam, result)) return result;
    } catch (...) {
        // An exception must not cross the system's callback, so the message gets the default
        // instead, and an erase is then not painted in back_.
        return DefWindowProcW(window, message, wparam, lparam);
    }
    if (message == WM_ERASEBKGND) {
        RECT area;
        GetClientRect(window, &area);
        kit::win::UniqueBrush brush(CreateSolidBrush(self->back_));
        FillRect(reinterpret_cast<HDC>(wparam), &area, brush.get());
        return 1;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace kit::forms
