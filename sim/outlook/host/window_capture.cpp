/*
 * Copies a window and the menus or lists open over it into one bitmap, then writes that as PNG or
 * BMP. The windows are repainted first and read through their own device contexts, so the calling
 * thread must be the one that owns them. PNG goes through GDI+, while BMP is written by hand from
 * the raw bits.
 */
#include "sim/outlook/host/window_capture.h"

#include <gdiplus.h>

#include <cwctype>
#include <vector>

#include "kit/win/handle.h"

namespace sim::outlook::host {

namespace {

bool ends_with_png(const std::wstring& path) {
    // A shorter path would make size() - 4 wrap around to a huge offset, and substr() would throw.
    if (path.size() < 4) return false;
    std::wstring tail = path.substr(path.size() - 4);
    for (wchar_t& c : tail) c = static_cast<wchar_t>(std::towlower(c));
    return tail == L".png";
}

// A bottom-up 32-bit header.
BITMAPINFOHEADER bitmap_header(int width, int height) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    return header;
}

// Writes the two headers and then the bits, replacing an existing file. Rows of 32-bit pixels are
// multiples of four bytes already, so they need no padding.
HRESULT save_bmp(const std::wstring& path, int width, int height, const std::vector<BYTE>& bits) {
    BITMAPINFOHEADER info = bitmap_header(width, height);
    info.biSizeImage = static_cast<DWORD>(bits.size());
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    // The pixels follow the headers, at 14 + 40 = 54. A 100 x 50 image has 20000 bytes of pixels
    // and a file size of 20054.
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + info.biSizeImage;
    kit::win::UniqueFile out(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out) return HRESULT_FROM_WIN32(GetLastError());
    DWORD written = 0;
    if (!WriteFile(out.get(), &file, sizeof(file), &written, nullptr) ||
        !WriteFile(out.get(), &info, sizeof(info), &written, nullptr) ||
        !WriteFile(out.get(), bits.data(), static_cast<DWORD>(bits.size()), &written, nullptr))
        return HRESULT_FROM_WIN32(GetLastError());
    return S_OK;
}

HRESULT save_png(const std::wstring& path, HBITMAP bitmap) {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return E_FAIL;
    // Stays a failure unless a PNG encoder is found and its save succeeds.
    HRESULT hr = E_FAIL;
    {
        // The inner block destroys the image before GDI+ is shut down, as GDI+ requires of its
        // objects.
        Gdiplus::Bitmap image(bitmap, nullptr);
        UINT count = 0, size = 0;
        Gdiplus::GetImageEncodersSize(&count, &size);
        // The size is in bytes and exceeds count structures, because the strings they point to,
        // such as MimeType, lie in the same buffer.
        std::vector<BYTE> buffer(size);
        auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
        if (size && Gdiplus::GetImageEncoders(count, size, encoders) == Gdiplus::Ok) {
            for (UINT i = 0; i < count; ++i)
                if (std::wstring(encoders[i].MimeType) == L"image/png") {
                    hr = image.Save(path.c_str(), &encoders[i].Clsid, nullptr) == Gdiplus::Ok ? S_OK : E_FAIL;
                    break;
                }
        }
    }
    Gdiplus::GdiplusShutdown(token);
    return hr;
}

// The menus open on this thread (drop-downs of a toolbar, ShowPopup) and the dropped lists
// of its combo boxes, painted now.
BOOL CALLBACK collect_menu(HWND w, LPARAM out) {
    // A longer class name is cut to 15 characters, which cannot equal either name looked for.
    wchar_t name[16] = {};
    GetClassNameW(w, name, 16);
    if (IsWindowVisible(w) && (lstrcmpW(name, L"#32768") == 0 || lstrcmpiW(name, L"ComboLBox") == 0)) {
        RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        reinterpret_cast<std::vector<HWND>*>(out)->push_back(w);
    }
    // Returning TRUE keeps the enumeration going, so nested menus are collected as well.
    return TRUE;
}

}  // namespace

HRESULT save_window_image(HWND window, const std::wstring& path) {
    if (!IsWindow(window)) return E_INVALIDARG;
    SetForegroundWindow(window);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    // The picture is read from the windows themselves, not from the screen, which may not
    // show yet what was just painted: the window with its children, then every menu or
    // dropped list open over it (the request that asks for the picture comes ahead of the menu's own paint).
    std::vector<HWND> menus;
    EnumThreadWindows(GetCurrentThreadId(), collect_menu, reinterpret_cast<LPARAM>(&menus));
    RECT rect{};
    GetClientRect(window, &rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // A minimised window has an empty client area, and there is nothing to save.
    if (width <= 0 || height <= 0) return E_FAIL;

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HDC source = GetDC(window);
    BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    ReleaseDC(window, source);
    for (HWND menu : menus) {
        RECT at{};
        GetWindowRect(menu, &at);
        // Turns screen coordinates into client ones, which are also the bitmap's. With the client
        // origin at (200, 200), a menu at (300, 250) lands at (100, 50); what lies outside the
        // bitmap is clipped.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&at), 2);
        // The window DC includes the border, matching the rectangle GetWindowRect gave.
        HDC menu_dc = GetWindowDC(menu);
        BitBlt(memory, at.left, at.top, at.right - at.left, at.bottom - at.top, menu_dc, 0, 0, SRCCOPY);
        ReleaseDC(menu, menu_dc);
    }
    // GetDIBits needs a bitmap that is not selected into a device context, so it is taken out
    // before either save.
    SelectObject(memory, old);

    HRESULT hr;
    if (ends_with_png(path)) {
        hr = save_png(path, bitmap);
    } else {
        BITMAPINFO info{};
        info.bmiHeader = bitmap_header(width, height);
        // Widening the first factor makes the whole product size_t, so a large window cannot
        // overflow int.
        std::vector<BYTE> bits(static_cast<size_t>(width) * height * 4);
        GetDIBits(memory, bitmap, 0, height, bits.data(), &info, DIB_RGB_COLORS);
        hr = save_bmp(path, width, height, bits);
    }
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return hr;
}

}  // namespace sim::outlook::host
