// Owning holder of one SAFEARRAY, and one-dimensional arrays made from std::vector.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>
#include <utility>
#include <vector>

#include "kit/com/bstr.h"

namespace kit::com {

class SafeArray {
public:
    SafeArray() noexcept = default;
    SafeArray(const SafeArray&) = delete;
    SafeArray& operator=(const SafeArray&) = delete;
    SafeArray(SafeArray&& other) noexcept : a_(std::exchange(other.a_, nullptr)) {}
    SafeArray& operator=(SafeArray&& other) noexcept {
        if (this != &other) {
            reset();
            a_ = std::exchange(other.a_, nullptr);
        }
        return *this;
    }
    ~SafeArray() { reset(); }

    static SafeArray adopt(SAFEARRAY* a) noexcept {
        SafeArray r;
        r.a_ = a;
        return r;
    }

    // A one-dimensional array with lower bound 0 of 32-bit integers (VT_I4); an empty
    // holder when it cannot be made.
    static SafeArray from_longs(const std::vector<long>& values) {
        SafeArray r = adopt(SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(values.size())));
        for (LONG i = 0; r.a_ && i < static_cast<LONG>(values.size()); ++i) {
            long v = values[i];
            if (FAILED(SafeArrayPutElement(r.a_, &i, &v))) r.reset();
        }
        return r;
    }
    // A one-dimensional array with lower bound 0 of BSTRs; an empty holder when it cannot
    // be made.
    static SafeArray from_strings(const std::vector<std::wstring>& values) {
        SafeArray r = adopt(SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(values.size())));
        for (LONG i = 0; r.a_ && i < static_cast<LONG>(values.size()); ++i) {
            Bstr s(values[i]);
            if (!s || FAILED(SafeArrayPutElement(r.a_, &i, s.get()))) r.reset();  // the array copies the string
        }
        return r;
    }

    SAFEARRAY* get() const noexcept { return a_; }
    explicit operator bool() const noexcept { return a_ != nullptr; }
    SAFEARRAY** put() noexcept {
        reset();
        return &a_;
    }
    void reset() noexcept {
        if (SAFEARRAY* a = std::exchange(a_, nullptr)) SafeArrayDestroy(a);
    }
    [[nodiscard]] SAFEARRAY* detach() noexcept { return std::exchange(a_, nullptr); }

private:
    SAFEARRAY* a_ = nullptr;
};

}  // namespace kit::com
