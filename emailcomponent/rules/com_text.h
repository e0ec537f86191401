// Texts of the rule objects as BSTRs: a text never set stays null (null and empty are
// different texts to the filters' comparison), a set one is copied whole.
// Threads: the objects' apartment.
#pragma once

#include <windows.h>
#include <ole2.h>

#include "kit/com/bstr.h"

namespace tec::rules {

// A whole copy of a BSTR (null for null) into a holder; E_OUTOFMEMORY when it cannot be made.
inline HRESULT keep_text(BSTR text, kit::com::Bstr& kept) {
    if (!text) {
        kept.reset();
        return S_OK;
    }
    BSTR copy = SysAllocStringLen(text, SysStringLen(text));
    if (!copy) return E_OUTOFMEMORY;
    kept = kit::com::Bstr::adopt(copy);
    return S_OK;
}

// A whole copy of the held text (null for none) into an [out] BSTR.
inline HRESULT copy_text_out(const kit::com::Bstr& kept, BSTR* out) {
    *out = nullptr;
    if (!kept) return S_OK;
    *out = SysAllocStringLen(kept.get(), kept.length());
    return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace tec::rules
