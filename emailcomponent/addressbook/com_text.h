// Conversions between the contact's plain texts and BSTRs: a missing text is a null BSTR,
// an empty one an empty BSTR. Used by the address book's COM classes on their thread.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <optional>
#include <string>

#include "kit/com/bstr.h"

namespace tec::addressbook {

inline std::optional<std::wstring> optional_text(BSTR text) {
    if (!text) return std::nullopt;
    return kit::com::to_wstring(text);
}

// Writes a copy of the text, or null for a missing one, into an [out] BSTR.
inline HRESULT copy_optional(const std::optional<std::wstring>& text, BSTR* out) {
    if (!text) {
        *out = nullptr;
        return S_OK;
    }
    return kit::com::copy_to(*text, out);
}

// Reads a BSTR property into a std::wstring (a null text reads as empty).
template <class Object, class Getter>
HRESULT read_text(Object* object, Getter getter, std::wstring& out) {
    kit::com::Bstr value;
    HRESULT hr = (object->*getter)(value.put());
    if (FAILED(hr)) return hr;
    out = value.str();
    return hr;
}

}  // namespace tec::addressbook
