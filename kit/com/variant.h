// Owning holder of one VARIANT, with the conversions the suite's interfaces use.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "kit/com/bstr.h"

namespace kit::com {

class Variant {
public:
    Variant() noexcept { VariantInit(&v_); }
    explicit Variant(std::wstring_view text) : Variant() {
        V_VT(&v_) = VT_BSTR;
        V_BSTR(&v_) = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        if (!V_BSTR(&v_)) V_VT(&v_) = VT_EMPTY;
    }
    explicit Variant(const wchar_t* text) : Variant(std::wstring_view(text)) {}
    explicit Variant(long value) noexcept : Variant() {
        V_VT(&v_) = VT_I4;
        V_I4(&v_) = value;
    }
    explicit Variant(int value) noexcept : Variant(static_cast<long>(value)) {}
    explicit Variant(bool value) noexcept : Variant() {
        V_VT(&v_) = VT_BOOL;
        V_BOOL(&v_) = value ? VARIANT_TRUE : VARIANT_FALSE;
    }
    // Holds a new reference to the object.
    explicit Variant(IDispatch* object) noexcept : Variant() {
        V_VT(&v_) = VT_DISPATCH;
        V_DISPATCH(&v_) = object;
        if (object) object->AddRef();
    }
    explicit Variant(IUnknown* object) noexcept : Variant() {
        V_VT(&v_) = VT_UNKNOWN;
        V_UNKNOWN(&v_) = object;
        if (object) object->AddRef();
    }
    // A deep copy (VariantCopy); an uncopyable value leaves the holder empty.
    explicit Variant(const VARIANT& other) : Variant() { VariantCopy(&v_, const_cast<VARIANT*>(&other)); }
    Variant(const Variant& other) : Variant(other.v_) {}
    Variant(Variant&& other) noexcept : v_(other.v_) { VariantInit(&other.v_); }
    ~Variant() { VariantClear(&v_); }
    Variant& operator=(Variant other) noexcept {
        std::swap(v_, other.v_);
        return *this;
    }

    // Takes over the contents of v, leaving v empty.
    static Variant adopt(VARIANT& v) noexcept {
        Variant r;
        r.v_ = v;
        VariantInit(&v);
        return r;
    }

    VARTYPE vt() const noexcept { return V_VT(&v_); }
    const VARIANT& get() const noexcept { return v_; }
    VARIANT* ptr() noexcept { return &v_; }
    // For out parameters: clears what is held and hands out the slot.
    VARIANT* put() noexcept {
        VariantClear(&v_);
        return &v_;
    }
    void reset() noexcept { VariantClear(&v_); }
    // Moves the value into an [out] VARIANT that the caller has initialised.
    HRESULT detach_to(VARIANT* out) noexcept {
        if (!out) return E_POINTER;
        VariantClear(out);
        *out = v_;
        VariantInit(&v_);
        return S_OK;
    }

    // The value converted to text, or nothing when it does not convert.
    std::optional<std::wstring> as_string() const { return to_string(v_); }
    std::optional<long> as_long() const { return to_long(v_); }

    static std::optional<std::wstring> to_string(const VARIANT& v) {
        if (V_VT(&v) == VT_BSTR) return to_wstring(V_BSTR(&v));
        VARIANT tmp;
        VariantInit(&tmp);
        if (FAILED(VariantChangeType(&tmp, const_cast<VARIANT*>(&v), 0, VT_BSTR))) return std::nullopt;
        std::wstring r = to_wstring(V_BSTR(&tmp));
        VariantClear(&tmp);
        return r;
    }
    static std::optional<long> to_long(const VARIANT& v) {
        VARIANT tmp;
        VariantInit(&tmp);
        if (FAILED(VariantChangeType(&tmp, const_cast<VARIANT*>(&v), 0, VT_I4))) return std::nullopt;
        return V_I4(&tmp);
    }

private:
    VARIANT v_;
};

}  // namespace kit::com
