/*
 * Makes a small shaded bitmap in memory and shows it, stretched, in a child window of its own.
 * make_back_picture fills the pixels; create_back_image moves the finished bitmap to the heap and
 * stores its address in the window's user data, where image_proc finds it when painting. Until
 * that address is stored, and after it is cleared, the procedure reads null and paints no picture,
 * so messages sent during creation and destruction need no special case.
 */
#include "dlgactions/back_image.h"

#include <memory>

#include "kit/com/module.h"
#include "kit/controls/window_class.h"

namespace dlgactions {
namespace {

constexpr int kPictureWidth = 8, kPictureHeight = 64;

// Linear mix of two channel values, in int so that a falling channel works too. steps must not be
// 0. Red from 232 to 176 at step 32 of 63: 232 + (-56 * 32) / 63 = 232 - 28 = 204.
BYTE blend(BYTE from, BYTE to, int step, int steps) {
    return static_cast<BYTE>(from + (to - from) * step / steps);
}

LRESULT CALLBACK image_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* picture = reinterpret_cast<kit::win::UniqueBitmap*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        case WM_ERASEBKGND:
            // Claims the erasing as done: the picture covers the whole area, and a background
            // brush painted first would flicker.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            RECT area;
            GetClientRect(window, &area);
            BITMAP size{};
            // Without a readable bitmap nothing is drawn, yet EndPaint still runs; leaving the
            // area invalid would bring WM_PAINT back endlessly.
            if (picture && GetObjectW(picture->get(), sizeof size, &size)) {
                kit::win::UniqueDc source(CreateCompatibleDC(dc));
                // Declared after source, so it is destroyed before the device context it refers
                // to.
                kit::win::SelectedObject selected(source.get(), picture->get());
                SetStretchBltMode(dc, COLORONCOLOR);
                StretchBlt(dc, 0, 0, area.right, area.bottom, source.get(), 0, 0, size.bmWidth, size.bmHeight, SRCCOPY);
            }
            EndPaint(window, &ps);
            return 0;
        }
        case WM_SIZE:
            // A new size changes the scale of the whole picture, so the strip Windows would
            // uncover is not enough.
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_NCHITTEST:
            return HTTRANSPARENT;
        case WM_NCDESTROY:
            // The last message of a window. The address is cleared before the bitmap goes, so
            // nothing can reach it afterwards.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            delete picture;
            break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

kit::win::UniqueBitmap make_back_picture() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kPictureWidth;
    info.bmiHeader.biHeight = -kPictureHeight;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    kit::win::UniqueBitmap picture(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!picture || !bits) return kit::win::UniqueBitmap();
    auto* pixels = static_cast<DWORD*>(bits);
    for (int y = 0; y < kPictureHeight; ++y) {
        // Dividing by 63 rather than 64 makes row 63 exactly the bottom colour.
        const int last = kPictureHeight - 1;
        // A pixel of the picture holds blue in its lowest byte: the reverse of a COLORREF.
        const DWORD pixel = RGB(blend(GetBValue(kBackPictureTop), GetBValue(kBackPictureBottom), y, last),
                                blend(GetGValue(kBackPictureTop), GetGValue(kBackPictureBottom), y, last),
                                blend(GetRValue(kBackPictureTop), GetRValue(kBackPictureBottom), y, last));
        // Rows of 32-bit pixels need no padding, so the index is simply y * width + x.
        for (int x = 0; x < kPictureWidth; ++x) pixels[y * kPictureWidth + x] = pixel;
    }
    return picture;
}

HWND create_back_image(HWND parent, const RECT& rect, kit::win::UniqueBitmap picture) {
    static const kit::controls::ModuleWindowClass image_class(kBackImageClass, &image_proc);
    HWND window = CreateWindowExW(0, image_class.name(), L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect.left,
                                  rect.top, rect.right - rect.left, rect.bottom - rect.top, parent, nullptr,
                                  kit::com::Module::instance(), nullptr);
    // The bitmap is still in the parameter here and goes with it.
    if (!window) return nullptr;
    auto held = std::make_unique<kit::win::UniqueBitmap>(std::move(picture));
    // From here the window owns the bitmap; WM_NCDESTROY deletes it.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(held.release()));
    SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return window;
}

}  // namespace dlgactions
