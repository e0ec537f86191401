// Owning holder of one VARIANT, with the conversions the suite's interfaces use.
//
// The readers (as_string, as_long, ...; to_string, to_long, ... for a VARIANT the holder
// does not own) read through a by-reference value (VT_BYREF), as a script passes its
// variables, and give nothing when the value does not convert.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "kit/com/bstr.h"
#include "kit/com/safearray.h"
#include "kit/time/ole_date.h"

namespace kit::com {

class Variant {
public:
    Variant() noexcept { VariantInit(&v_); }
    // A text that cannot be allocated leaves the holder empty.
    explicit Variant(std::wstring_view text) : Variant() {
        V_VT(&v_) = VT_BSTR;
        V_BSTR(&v_) = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        if (!V_BSTR(&v_)) V_VT(&v_) = VT_EMPTY;
    }
    // A null pointer is the null string (VT_BSTR holding null), as VB's vbNullString.
    explicit Variant(const wchar_t* text) : Variant() {
        if (text) {
            *this = Variant(std::wstring_view(text));
        } else {
            V_VT(&v_) = VT_BSTR;
            V_BSTR(&v_) = nullptr;
        }
    }
    explicit Variant(long value) noexcept : Variant() {
        V_VT(&v_) = VT_I4;
        V_I4(&v_) = value;
    }
    explicit Variant(int value) noexcept : Variant(static_cast<long>(value)) {}
    explicit Variant(short value) noexcept : Variant() {
        V_VT(&v_) = VT_I2;
        V_I2(&v_) = value;
    }
    explicit Variant(unsigned long value) noexcept : Variant() {
        V_VT(&v_) = VT_UI4;
        V_UI4(&v_) = value;
    }
    explicit Variant(double value) noexcept : Variant() {
        V_VT(&v_) = VT_R8;
        V_R8(&v_) = value;
    }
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
    // Takes over the array (VT_ARRAY with its element type); an empty holder stays empty.
    explicit Variant(SafeArray array) noexcept : Variant() {
        VARTYPE element = VT_EMPTY;
        if (!array || FAILED(SafeArrayGetVartype(array.get(), &element))) return;
        V_VT(&v_) = static_cast<VARTYPE>(VT_ARRAY | element);
        V_ARRAY(&v_) = array.detach();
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

    // VT_DATE (a DATE is a double, so these are named).
    static Variant date(DATE value) noexcept {
        Variant r;
        V_VT(&r.v_) = VT_DATE;
        V_DATE(&r.v_) = value;
        return r;
    }
    static Variant date(const kit::time::CivilTime& time) noexcept { return date(kit::time::ole_date(time)); }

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
    // Moves the value into an [out] VARIANT. What the slot held before is neither read nor
    // freed: an [out] parameter may arrive uninitialised.
    HRESULT detach_to(VARIANT* out) noexcept {
        if (!out) return E_POINTER;
        *out = v_;
        VariantInit(&v_);
        return S_OK;
    }

    std::optional<std::wstring> as_string() const { return to_string(v_); }
    std::optional<long> as_long() const { return to_long(v_); }
    std::optional<short> as_short() const { return to_short(v_); }
    std::optional<unsigned long> as_ulong() const { return to_ulong(v_); }
    std::optional<double> as_double() const { return to_double(v_); }
    std::optional<bool> as_bool() const { return to_bool(v_); }
    std::optional<DATE> as_date() const { return to_date(v_); }
    std::optional<kit::time::CivilTime> as_civil_time() const {
        auto d = as_date();
        if (!d) return std::nullopt;
        return kit::time::civil_time(*d);
    }
    // The array held (directly or by reference), still owned by the holder; null otherwise.
    SAFEARRAY* array() const noexcept { return array_of(v_); }

    static std::optional<std::wstring> to_string(const VARIANT& v) {
        if (V_VT(&v) == VT_BSTR) return to_wstring(V_BSTR(&v));  // no conversion, and no second copy of a long text
        auto c = changed(v, VT_BSTR);
        if (!c) return std::nullopt;
        return to_wstring(V_BSTR(&c->v_));
    }
    static std::optional<long> to_long(const VARIANT& v) {
        auto c = changed(v, VT_I4);
        if (!c) return std::nullopt;
        return V_I4(&c->v_);
    }
    static std::optional<short> to_short(const VARIANT& v) {
        auto c = changed(v, VT_I2);
        if (!c) return std::nullopt;
        return V_I2(&c->v_);
    }
    static std::optional<unsigned long> to_ulong(const VARIANT& v) {
        auto c = changed(v, VT_UI4);
        if (!c) return std::nullopt;
        return V_UI4(&c->v_);
    }
    static std::optional<double> to_double(const VARIANT& v) {
        auto c = changed(v, VT_R8);
        if (!c) return std::nullopt;
        return V_R8(&c->v_);
    }
    static std::optional<bool> to_bool(const VARIANT& v) {
        auto c = changed(v, VT_BOOL);
        if (!c) return std::nullopt;
        return V_BOOL(&c->v_) != VARIANT_FALSE;
    }
    static std::optional<DATE> to_date(const VARIANT& v) {
        auto c = changed(v, VT_DATE);
        if (!c) return std::nullopt;
        return V_DATE(&c->v_);
    }
    static SAFEARRAY* array_of(const VARIANT& v) noexcept {
        const VARIANT* d = &v;
        if (V_VT(d) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(d)) d = V_VARIANTREF(d);
        if (!(V_VT(d) & VT_ARRAY)) return nullptr;
        if (V_VT(d) & VT_BYREF) return V_ARRAYREF(d) ? *V_ARRAYREF(d) : nullptr;
        return V_ARRAY(d);
    }

private:
    // v converted to vt, read through a reference; nothing when it does not convert.
    static std::optional<Variant> changed(const VARIANT& v, VARTYPE vt) {
        Variant direct;
        const VARIANT* from = &v;
        if (V_VT(&v) & VT_BYREF) {
            if (FAILED(VariantCopyInd(direct.put(), const_cast<VARIANT*>(&v)))) return std::nullopt;
            from = &direct.v_;
        }
        Variant out;
        if (FAILED(VariantChangeType(out.put(), const_cast<VARIANT*>(from), 0, vt))) return std::nullopt;
        return out;
    }

    VARIANT v_;
};

}  // namespace kit::com
