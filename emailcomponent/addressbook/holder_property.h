// The TEC property of contacts and collections: a holder of the main object (never the
// main object itself), handed out as kept. Used on the owner's thread.
#pragma once

#include "TolvoEmailComponent.h"
#include "emailcomponent/core/holder.h"
#include "kit/com/com_ptr.h"

namespace tec::addressbook {

inline HRESULT get_holder_property(const kit::com::ComPtr<IDispatch>& held, IDispatch** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (held) held.copy_to(out);
    return S_OK;
}

// A value that is no holder is refused (E_INVALIDARG) and the old one kept; putting the
// holder already kept changes nothing (S_FALSE, so the owner knows nothing changed).
inline HRESULT put_holder_property(kit::com::ComPtr<IDispatch>& held, IDispatch* value) {
    if (value == held.get()) return S_FALSE;
    kit::com::ComPtr<IDispatch> kept;
    HRESULT hr = check_holder(value, kept);
    if (FAILED(hr)) return hr;
    held = std::move(kept);
    return S_OK;
}

}  // namespace tec::addressbook
