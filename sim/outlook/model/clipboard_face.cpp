#include "sim/outlook/model/clipboard_face.h"

#include <windows.h>

namespace sim::outlook {

namespace {

class OpenClipboardScope {
public:
    OpenClipboardScope() : open_(OpenClipboard(nullptr) != FALSE) {}
    ~OpenClipboardScope() {
        if (open_) CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    bool is_open() const noexcept { return open_; }

private:
    bool open_;
};

class GlobalLockScope {
public:
    explicit GlobalLockScope(HGLOBAL memory) : memory_(memory), data_(memory ? GlobalLock(memory) : nullptr) {}
    ~GlobalLockScope() {
        if (data_) GlobalUnlock(memory_);
    }
    GlobalLockScope(const GlobalLockScope&) = delete;
    GlobalLockScope& operator=(const GlobalLockScope&) = delete;
    const std::uint8_t* data() const noexcept { return static_cast<const std::uint8_t*>(data_); }
    std::size_t size() const noexcept { return data_ ? GlobalSize(memory_) : 0; }

private:
    HGLOBAL memory_;
    void* data_;
};

std::optional<DibImage> clipboard_dib(UINT format) {
    if (!format || !IsClipboardFormatAvailable(format)) return std::nullopt;
    GlobalLockScope block(GetClipboardData(format));
    return decode_dib(block.data(), block.size());
}

}  // namespace

std::optional<PastedFace> read_clipboard_face() {
    OpenClipboardScope clipboard;
    if (!clipboard.is_open()) return std::nullopt;
    auto face = clipboard_dib(RegisterClipboardFormatW(L"Toolbar Button Face"));
    if (!face) face = clipboard_dib(CF_DIB);
    if (!face) return std::nullopt;
    PastedFace pasted{std::move(*face), clipboard_dib(RegisterClipboardFormatW(L"Toolbar Button Mask"))};
    if (pasted.mask && (pasted.mask->width != pasted.face.width || pasted.mask->height != pasted.face.height))
        pasted.mask.reset();
    return pasted;
}

}  // namespace sim::outlook
