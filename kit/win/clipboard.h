// Holders for the clipboard: the clipboard opened (without an owner window) for the life of
// the holder, and a global memory block (as the clipboard hands them out) locked for the
// life of its holder.
//
// The thread that opened the clipboard only.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace kit::win {

class OpenClipboardScope {
public:
    OpenClipboardScope() noexcept : open_(OpenClipboard(nullptr) != FALSE) {}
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
    explicit GlobalLockScope(HGLOBAL memory) noexcept : memory_(memory), data_(memory ? GlobalLock(memory) : nullptr) {}
    ~GlobalLockScope() {
        if (data_) GlobalUnlock(memory_);
    }
    GlobalLockScope(const GlobalLockScope&) = delete;
    GlobalLockScope& operator=(const GlobalLockScope&) = delete;
    // Null when the block could not be locked.
    std::uint8_t* data() const noexcept { return static_cast<std::uint8_t*>(data_); }
    std::size_t size() const noexcept { return data_ ? GlobalSize(memory_) : 0; }

private:
    HGLOBAL memory_;
    void* data_;
};

}  // namespace kit::win
