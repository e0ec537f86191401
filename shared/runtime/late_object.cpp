/*
 * Turns late-bound member calls into values or Faults. The named calls all pass through invoke,
 * which refuses an empty object and converts a failed HRESULT; the typed forms then pass the
 * returned Variant to from, text_of, number_of or flag_of. Those conversions throw as well, so a
 * caller gets either a usable value or an exception. The caller's line number travels through
 * every step and ends up in the Fault.
 */
#include "shared/runtime/late_object.h"

#include <cwctype>

namespace shared {

namespace {

[[noreturn]] void raise_call_failure(HRESULT hr, const wchar_t* name, const kit::com::LateCallError& error,
                                     long line) {
    // The callee's own description wins; without one the member name stands in, as in "Save
    // failed". The HRESULT is passed on unchanged, so Fault::number can still derive the error
    // number from it.
    std::wstring text = error.description;
    if (text.empty()) text = std::wstring(name) + L" failed";
    throw Fault(hr, text, line);
}

[[noreturn]] void raise_not_set(long line) {
    throw Fault(vb_error::ObjectNotSet, L"Object variable or With block variable not set", line);
}

// Null is told apart from other unconvertible values, giving error 94 instead of 13.
[[noreturn]] void raise_conversion(const Variant& value, long line) {
    if (value.vt() == VT_NULL) throw Fault(vb_error::InvalidUseOfNull, L"Invalid use of Null", line);
    throw Fault(vb_error::TypeMismatch, L"Type mismatch", line);
}

}  // namespace

LateObject LateObject::from(const Variant& value, long line) {
    if (value.vt() == VT_EMPTY) return LateObject();
    if (value.vt() == VT_DISPATCH || value.vt() == VT_UNKNOWN) {
        // VT_DISPATCH and VT_UNKNOWN both keep their pointer in the same union slot, so this one
        // test covers a null of either type. It must come before object_of, because a null pointer
        // means Nothing here, while an object that yields no IDispatch falls through to the type
        // mismatch.
        if (!V_UNKNOWN(&value.get())) return LateObject();
        ComPtr<IDispatch> object = kit::com::object_of(value);
        if (object) return LateObject(std::move(object));
    }
    throw Fault(vb_error::TypeMismatch, L"Type mismatch", line);
}

bool LateObject::is(const LateObject& other) const {
    // Two empty references count as the same object; an empty and a set one do not.
    if (!object_ || !other.object_) return !object_ && !other.object_;
    // COM guarantees a stable pointer only for IUnknown, so both sides are queried for it;
    // comparing the IDispatch pointers could report one object as two.
    ComPtr<IUnknown> a, b;
    object_->QueryInterface(IID_IUnknown, a.put_void());
    other.object_->QueryInterface(IID_IUnknown, b.put_void());
    return a == b;
}

Variant LateObject::invoke(const wchar_t* name, WORD flags, const std::vector<Variant>& args,
                           const std::vector<NamedArg>& named, long line) const {
    if (!object_) raise_not_set(line);
    Variant result;
    kit::com::LateCallError error;
    // A property put returns no value, so late_invoke gets no result slot and the Variant returned
    // below stays as it was constructed.
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    HRESULT hr = kit::com::late_invoke(object_.get(), name, flags, args, named, put ? nullptr : &result, &error);
    if (FAILED(hr)) raise_call_failure(hr, name, error, line);
    return result;
}

Variant LateObject::get(const wchar_t* name, const std::vector<Variant>& args, long line) const {
    // Both flags are sent because automation servers may expose a member with arguments as either
    // a property or a method. call sends the same pair and differs only in taking named arguments.
    return invoke(name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, args, {}, line);
}

Variant LateObject::call(const wchar_t* name, const std::vector<Variant>& args, const std::vector<NamedArg>& named,
                         long line) const {
    return invoke(name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, named, line);
}

LateObject LateObject::object(const wchar_t* name, const std::vector<Variant>& args, long line) const {
    // The line is handed on explicitly at both steps; left to its default, it would be a line of
    // this file instead of the caller's.
    return from(get(name, args, line), line);
}

LateObject LateObject::call_object(const wchar_t* name, const std::vector<Variant>& args,
                                   const std::vector<NamedArg>& named, long line) const {
    return from(call(name, args, named, line), line);
}

std::wstring LateObject::text(const wchar_t* name, const std::vector<Variant>& args, long line) const {
    return text_of(get(name, args, line), line);
}

long LateObject::number(const wchar_t* name, const std::vector<Variant>& args, long line) const {
    return number_of(get(name, args, line), line);
}

bool LateObject::flag(const wchar_t* name, const std::vector<Variant>& args, long line) const {
    return flag_of(get(name, args, line), line);
}

void LateObject::put(const wchar_t* name, const Variant& value, long line) const {
    invoke(name, DISPATCH_PROPERTYPUT, {value}, {}, line);
}

void LateObject::put_ref(const wchar_t* name, const Variant& value, long line) const {
    invoke(name, DISPATCH_PROPERTYPUTREF, {value}, {}, line);
}

std::wstring text_of(const Variant& value, long line) {
    if (value.vt() == VT_EMPTY) return std::wstring();
    auto text = value.as_string();
    // Null is refused whatever as_string made of it, so it cannot pass as a text.
    if (!text || value.vt() == VT_NULL) raise_conversion(value, line);
    return std::move(*text);
}

long number_of(const Variant& value, long line) {
    if (value.vt() == VT_EMPTY) return 0;
    Variant converted;
    // Conversion to VT_I4 rounds to the nearest whole number, halves to the even one: 2.5 gives 2
    // and 3.5 gives 4. The source is only read, as the result goes into a separate variant.
    HRESULT hr = VariantChangeType(converted.put(), const_cast<VARIANT*>(&value.get()), 0, VT_I4);
    // A number too large for 32 bits, such as 3000000000, becomes error 6 here; other failures are
    // left to raise_conversion.
    if (hr == DISP_E_OVERFLOW) throw Fault(vb_error::Overflow, L"Overflow", line);
    if (FAILED(hr)) raise_conversion(value, line);
    return V_I4(&converted.get());
}

bool flag_of(const Variant& value, long line) {
    if (value.vt() == VT_EMPTY) return false;
    Variant converted;
    if (FAILED(VariantChangeType(converted.put(), const_cast<VARIANT*>(&value.get()), 0, VT_BOOL)))
        raise_conversion(value, line);
    // Compared with VARIANT_FALSE because VARIANT_TRUE is -1, not 1.
    return V_BOOL(&converted.get()) != VARIANT_FALSE;
}

bool is_numeric(const Variant& value) {
    switch (value.vt()) {
        case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_UI1: case VT_UI2: case VT_UI4: case VT_UI8:
        case VT_INT: case VT_UINT: case VT_R4: case VT_R8: case VT_CY: case VT_DECIMAL: case VT_BOOL:
            return true;
        case VT_BSTR: {
            const std::wstring text = kit::com::to_wstring(V_BSTR(&value.get()));
            size_t i = 0, n = text.size();
            while (i < n && text[i] == L' ') ++i;
            while (n > i && text[n - 1] == L' ') --n;
            // One sign is allowed, directly before the rest: " -12.5 " passes, while "- 5" fails
            // at the inner blank.
            if (i < n && (text[i] == L'+' || text[i] == L'-')) ++i;
            bool digits = false, point = false;
            for (; i < n; ++i) {
                if (std::iswdigit(text[i])) digits = true;
                else if (text[i] == L'.' && !point) point = true;
                else return false;
            }
            // At least one digit is required, so "", "+" and "." are not numeric; "1.2.3" already
            // failed at its second point.
            return digits;
        }
        default:
            return false;
    }
}

bool is_empty_text(const Variant& value) {
    if (value.vt() == VT_EMPTY) return true;
    // SysStringLen gives 0 for a null BSTR too, so that counts as empty text; a Null value does
    // not.
    return value.vt() == VT_BSTR && SysStringLen(V_BSTR(&value.get())) == 0;
}

}  // namespace shared
