/*
 * Creates a child window that behaves as a push button and hands its painting and clicks to a
 * ButtonWindowOwner. The owner pointer travels as the creation parameter, is put in the window's
 * user data at WM_NCCREATE and is fetched from there for each message until WM_NCDESTROY clears
 * it. The owner must therefore live at least as long as the window.
 */
#include "sim/outside/button/button_window.h"

namespace outside {
namespace {

const wchar_t kClassName[] = L"ButtonPlusStandIn";

ButtonWindowOwner* owner_of(HWND window) {
    return reinterpret_cast<ButtonWindowOwner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

bool inside(HWND window, LPARAM point) {
    RECT client;
    GetClientRect(window, &client);
    const POINT p{static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
    return PtInRect(&client, p) != FALSE;
}

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    ButtonWindowOwner* owner = owner_of(window);
    // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE has stored the owner;
    // they get the default handling.
    if (!owner) return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            RECT client;
            GetClientRect(window, &client);
            owner->paint(dc, client);
            EndPaint(window, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            // Claims the background is erased without touching it, which avoids flicker; the
            // owner's paint has to cover the whole client area.
            return 1;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            SetFocus(window);
            SetCapture(window);
            return 0;
        case WM_LBUTTONUP:
            // A release counts only if the press began here. Capture ends before the owner is
            // called, and nothing uses the window after that call.
            if (GetCapture() == window) {
                ReleaseCapture();
                if (inside(window, lparam)) owner->clicked();
            }
            return 0;
        case WM_KEYDOWN:
            if (wparam == VK_SPACE || wparam == VK_RETURN) owner->clicked();
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE:
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_BUTTON;
        case WM_NCDESTROY:
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            // Leaves the switch instead of returning, so that the default procedure still does its
            // own clean-up.
            break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// The window class, registered on first use and removed when the module unloads, so a
// later load of the module does not find a class whose procedure has gone.
class WindowClass {
public:
    explicit WindowClass(HINSTANCE module) : module_(module) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        // The redraw styles repaint the whole window when its size changes, as centred content
        // moves. CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive, so the procedure treats it as a
        // press.
        wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
        wc.lpfnWndProc = window_proc;
        wc.hInstance = module;
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
        wc.lpszClassName = kClassName;
        RegisterClassExW(&wc);
    }
    ~WindowClass() { UnregisterClassW(kClassName, module_); }
    WindowClass(const WindowClass&) = delete;
    WindowClass& operator=(const WindowClass&) = delete;

private:
    HINSTANCE module_;
};

}  // namespace

HWND create_button_window(HINSTANCE module, HWND parent, const RECT& position, ButtonWindowOwner* owner) {
    // Registered once, with the module of the first call; later calls reuse the class.
    static const WindowClass window_class(module);
    // The rectangle holds two corners while the call wants a size: left 10 and right 110 give a
    // width of 100.
    return CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, position.left,
                           position.top, position.right - position.left, position.bottom - position.top, parent,
                           nullptr, module, owner);
}

}  // namespace outside
