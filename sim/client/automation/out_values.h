// Writing the library's results into [out] parameters, and making its objects.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>

#include "kit/com/bstr.h"
#include "kit/com/object.h"

namespace tolvo4com {

inline HRESULT Store(const std::wstring& value, BSTR* out) { return kit::com::copy_to(value, out); }

inline HRESULT Store(bool value, VARIANT_BOOL* out) {
    if (!out) return E_POINTER;
    *out = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

inline HRESULT Store(double value, DATE* out) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}

// Numbers into long and into the library's enumerations.
template <class Number>
HRESULT Store(long value, Number* out) {
    if (!out) return E_POINTER;
    *out = static_cast<Number>(value);
    return S_OK;
}

// A new object of class Object, handed out as Interface.
template <class Object, class Interface, class... Args>
HRESULT MakeObject(Interface** out, Args&&... args) {
    return kit::com::ComObject<Object>::create(__uuidof(Interface), reinterpret_cast<void**>(out),
                                               std::forward<Args>(args)...);
}

}  // namespace tolvo4com
