/*
 * Reads a toolbar button's face and optional mask from the clipboard as decoded images, preferring
 * the toolbar format to a plain bitmap.
 */
#include "sim/outlook/model/clipboard_face.h"

#include <windows.h>

#include "kit/win/clipboard.h"

namespace sim::outlook {

namespace {

std::optional<DibImage> clipboard_dib(UINT format) {
    if (!format || !IsClipboardFormatAvailable(format)) return std::nullopt;
    kit::win::GlobalLockScope block(GetClipboardData(format));
    return decode_dib(block.data(), block.size());
}

}  // namespace

std::optional<PastedFace> read_clipboard_face() {
    kit::win::OpenClipboardScope clipboard;
    if (!clipboard.is_open()) return std::nullopt;
    auto face = clipboard_dib(RegisterClipboardFormatW(L"Toolbar Button Face"));
    if (!face) face = clipboard_dib(CF_DIB);
    if (!face) return std::nullopt;
    PastedFace pasted{std::move(*face), clipboard_dib(RegisterClipboardFormatW(L"Toolbar Button Mask"))};
    // A mask must have the face's size: a 16x16 face with a 32x32 mask is pasted without the mask.
    if (pasted.mask && (pasted.mask->width != pasted.face.width || pasted.mask->height != pasted.face.height))
        pasted.mask.reset();
    return pasted;
}

}  // namespace sim::outlook
