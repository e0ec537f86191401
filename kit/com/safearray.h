// Owning holder of one SAFEARRAY, and one-dimensional arrays to and from std::vector.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>
#include <utility>
#include <vector>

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

    // A one-dimensional array with lower bound 0 of 32-bit integers (VT_I4).
    static SafeArray from_longs(const std::vector<long>& values) {
        SafeArray r = adopt(SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(values.size())));
        if (r.a_) {
            for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
                long v = values[i];
                SafeArrayPutElement(r.a_, &i, &v);
            }
        }
        return r;
    }
    // A one-dimensional array with lower bound 0 of BSTRs.
    static SafeArray from_strings(const std::vector<std::wstring>& values) {
        SafeArray r = adopt(SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(values.size())));
        if (r.a_) {
            for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
                BSTR s = SysAllocStringLen(values[i].data(), static_cast<UINT>(values[i].size()));
                SafeArrayPutElement(r.a_, &i, s);  // copies the string
                SysFreeString(s);
            }
        }
        return r;
    }

    // The elements of a one-dimensional array, converted to long; empty when the
    // array is null, not one-dimensional or not convertible.
    static std::vector<long> to_longs(SAFEARRAY* a) {
        std::vector<long> out;
        LONG lo = 0, hi = -1;
        if (!a || SafeArrayGetDim(a) != 1 || FAILED(SafeArrayGetLBound(a, 1, &lo)) ||
            FAILED(SafeArrayGetUBound(a, 1, &hi)))
            return out;
        VARTYPE vt = VT_EMPTY;
        SafeArrayGetVartype(a, &vt);
        for (LONG i = lo; i <= hi; ++i) {
            VARIANT v;
            VariantInit(&v);
            if (vt == VT_VARIANT) {
                SafeArrayGetElement(a, &i, &v);
            } else if (vt == VT_I4 || vt == VT_INT) {
                V_VT(&v) = VT_I4;
                SafeArrayGetElement(a, &i, &V_I4(&v));
            } else if (vt == VT_I2) {
                V_VT(&v) = VT_I2;
                SafeArrayGetElement(a, &i, &V_I2(&v));
            } else {
                return {};
            }
            if (SUCCEEDED(VariantChangeType(&v, &v, 0, VT_I4))) out.push_back(V_I4(&v));
            VariantClear(&v);
        }
        return out;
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
