// Test helpers: device-independent bitmaps built byte by byte, and putting them on the
// clipboard under the formats the suite uses for button faces.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testing_outlook {

using Bytes = std::vector<std::uint8_t>;

inline void put32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A BITMAPINFOHEADER with the colour table and the rows as given (already padded).
inline Bytes dib(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t compression,
                 const std::vector<std::uint32_t>& table, const Bytes& rows) {
    Bytes out;
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));
    out.push_back(1), out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(bits)), out.push_back(0);
    put32(out, compression);
    for (int i = 0; i < 3; ++i) put32(out, 0);
    put32(out, static_cast<std::uint32_t>(table.size()));
    put32(out, 0);
    for (std::uint32_t colour : table) put32(out, colour);
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

// A 24-bit bottom-up face of 0x00RRGGBB pixels given top row first.
inline Bytes face_dib(int width, int height, const std::vector<std::uint32_t>& pixels) {
    const size_t stride = ((static_cast<size_t>(width) * 24 + 31) / 32) * 4;
    Bytes rows(stride * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            std::uint8_t* out = rows.data() + stride * (height - 1 - y) + x * 3;
            out[0] = static_cast<std::uint8_t>(p), out[1] = static_cast<std::uint8_t>(p >> 8),
            out[2] = static_cast<std::uint8_t>(p >> 16);
        }
    return dib(width, height, 24, 0, {}, rows);
}

// A monochrome mask as the suite writes it: black and white table, set bits (white)
// transparent, two spare bytes at the end.
inline Bytes mask_dib(int width, int height, const std::vector<bool>& transparent) {
    const size_t stride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    Bytes rows(stride * height + 2, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (transparent[static_cast<size_t>(y) * width + x])
                rows[stride * (height - 1 - y) + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    return dib(width, height, 1, 0, {0x000000, 0xFFFFFF}, rows);
}

// Replaces the clipboard's content with the blocks, each under its format.
inline bool put_on_clipboard(const std::vector<std::pair<UINT, Bytes>>& blocks) {
    struct Open {
        bool open = OpenClipboard(nullptr) != FALSE;
        ~Open() {
            if (open) CloseClipboard();
        }
    } clipboard;
    if (!clipboard.open) return false;
    bool ok = EmptyClipboard() != FALSE;
    for (const auto& [format, bytes] : blocks) {
        std::unique_ptr<void, HGLOBAL(WINAPI*)(HGLOBAL)> memory(GlobalAlloc(GMEM_MOVEABLE, bytes.size()), GlobalFree);
        if (!memory) {
            ok = false;
            continue;
        }
        std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(GlobalLock(memory.get())));
        GlobalUnlock(memory.get());
        if (SetClipboardData(format, memory.get())) memory.release();
        else ok = false;
    }
    return ok;
}

inline UINT face_format() { return RegisterClipboardFormatW(L"Toolbar Button Face"); }
inline UINT mask_format() { return RegisterClipboardFormatW(L"Toolbar Button Mask"); }

}  // namespace testing_outlook
