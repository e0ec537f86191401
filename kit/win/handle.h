// Owning holders of Win32 handles: kernel objects, registry keys, mapped views, loaded
// modules.
#pragma once

#include <windows.h>

#include <utility>

namespace kit::win {

// Owns one handle of type H. Traits supplies the value that means "none" and the call that closes
// a real one, so the same code serves handles whose empty values differ. Ownership moves and is
// not copied, otherwise two holders would close the same handle.
template <class H, class Traits>
class UniqueHandle {
public:
    UniqueHandle() noexcept = default;
    explicit UniqueHandle(H h) noexcept : h_(h) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : h_(std::exchange(other.h_, Traits::invalid())) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        // The source is emptied before reset stores its handle here and closes the one held until
        // now.
        if (this != &other) reset(std::exchange(other.h_, Traits::invalid()));
        return *this;
    }
    ~UniqueHandle() { reset(); }

    H get() const noexcept { return h_; }
    explicit operator bool() const noexcept { return h_ != Traits::invalid(); }
    // For calls that return a handle through a pointer. The current handle is closed first, since
    // the call overwrites h_ directly.
    H* put() noexcept {
        reset();
        return &h_;
    }
    // Stores the new handle before closing the old one. Pass a handle this holder does not already
    // hold, or it would be closed and still kept.
    void reset(H h = Traits::invalid()) noexcept {
        H old = std::exchange(h_, h);
        if (old != Traits::invalid()) Traits::close(old);
    }
    // Gives the handle up without closing it; the caller must close it from then on.
    [[nodiscard]] H release() noexcept { return std::exchange(h_, Traits::invalid()); }

private:
    H h_ = Traits::invalid();
};

struct KernelHandleTraits {  // events, threads, processes, mappings: null when absent
    static HANDLE invalid() noexcept { return nullptr; }
    static void close(HANDLE h) noexcept { CloseHandle(h); }
};
// CreateFile reports failure with INVALID_HANDLE_VALUE, not null, so a failed open held with
// KernelHandleTraits would count as a valid handle.
struct FileHandleTraits {  // CreateFile: INVALID_HANDLE_VALUE when absent
    static HANDLE invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) noexcept { CloseHandle(h); }
};
struct RegKeyTraits {
    static HKEY invalid() noexcept { return nullptr; }
    static void close(HKEY h) noexcept { RegCloseKey(h); }
};
// The handle is the view's start address, which is what UnmapViewOfFile expects.
struct MappedViewTraits {
    static const void* invalid() noexcept { return nullptr; }
    static void close(const void* p) noexcept { UnmapViewOfFile(p); }
};

struct ModuleTraits {  // LoadLibrary(Ex)
    static HMODULE invalid() noexcept { return nullptr; }
    static void close(HMODULE h) noexcept { FreeLibrary(h); }
};

using UniqueKernelHandle = UniqueHandle<HANDLE, KernelHandleTraits>;
using UniqueFile = UniqueHandle<HANDLE, FileHandleTraits>;
using UniqueHKey = UniqueHandle<HKEY, RegKeyTraits>;
using UniqueView = UniqueHandle<const void*, MappedViewTraits>;
using UniqueModule = UniqueHandle<HMODULE, ModuleTraits>;

// A critical section owned by its holder, and its scoped lock.
class CriticalSection {
public:
    CriticalSection() noexcept { InitializeCriticalSection(&cs_); }
    ~CriticalSection() { DeleteCriticalSection(&cs_); }
    // Windows does not allow a CRITICAL_SECTION to be copied or moved, so the holder stays where
    // it was built.
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    // The same thread may lock again while it holds the lock; each lock needs its own unlock.
    void lock() noexcept { EnterCriticalSection(&cs_); }
    void unlock() noexcept { LeaveCriticalSection(&cs_); }

private:
    CRITICAL_SECTION cs_;
};

}  // namespace kit::win
