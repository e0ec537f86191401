// Owning holder of one BSTR, and conversions between BSTR and std::wstring.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>
#include <string_view>
#include <utility>

namespace kit::com {

// A null BSTR is the empty string, as OLE Automation treats it.
inline std::wstring to_wstring(BSTR s) { return s ? std::wstring(s, SysStringLen(s)) : std::wstring(); }
inline std::wstring_view to_view(BSTR s) {
    return s ? std::wstring_view(s, SysStringLen(s)) : std::wstring_view();
}

class Bstr {
public:
    Bstr() noexcept = default;
    explicit Bstr(std::wstring_view text) : s_(alloc(text)) {}
    Bstr(const Bstr& other) : s_(other.s_ ? alloc(to_view(other.s_)) : nullptr) {}
    Bstr(Bstr&& other) noexcept : s_(std::exchange(other.s_, nullptr)) {}
    ~Bstr() { reset(); }
    Bstr& operator=(Bstr other) noexcept {
        std::swap(s_, other.s_);
        return *this;
    }

    // Takes over a BSTR that the caller owned.
    static Bstr adopt(BSTR s) noexcept {
        Bstr b;
        b.s_ = s;
        return b;
    }

    BSTR get() const noexcept { return s_; }
    // Null when the text could not be allocated (or the holder is empty).
    explicit operator bool() const noexcept { return s_ != nullptr; }
    UINT length() const noexcept { return SysStringLen(s_); }
    std::wstring str() const { return to_wstring(s_); }
    std::wstring_view view() const { return to_view(s_); }

    // For out parameters: frees what is held and hands out the slot.
    BSTR* put() noexcept {
        reset();
        return &s_;
    }
    void reset() noexcept {
        if (BSTR s = std::exchange(s_, nullptr)) SysFreeString(s);
    }
    // Gives up ownership, e.g. into an [out] parameter.
    [[nodiscard]] BSTR detach() noexcept { return std::exchange(s_, nullptr); }

private:
    static BSTR alloc(std::wstring_view text) {
        return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    }
    BSTR s_ = nullptr;
};

// Writes a copy of text into an [out] BSTR; E_OUTOFMEMORY when it cannot be allocated.
inline HRESULT copy_to(std::wstring_view text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace kit::com
