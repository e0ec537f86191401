/*
 * Keeps named values in a list that is searched from the front, so the first of two equal names is
 * the one read and replaced. Write stores its own copy, and Read hands out a copy, converted if
 * the caller asks for another type.
 */
#include "kit/controls/property_bag.h"

#include "kit/com/guard.h"

namespace kit::controls {
namespace {

bool same_name(const std::wstring& a, LPCOLESTR b) { return lstrcmpiW(a.c_str(), b) == 0; }

}  // namespace

STDMETHODIMP CPropertyBag::Read(LPCOLESTR name, VARIANT* value, IErrorLog*) {
    return kit::com::guarded([&]() -> HRESULT {
        if (!name || !value) return E_POINTER;
        for (const auto& [key, stored] : values_) {
            if (!same_name(key, name)) continue;
            const VARTYPE wanted = V_VT(value);
            if (wanted == VT_EMPTY || wanted == stored.vt()) {
                // On entry the caller's variant only states the wanted type. VariantCopy clears
                // its target first, so leftover contents would otherwise be freed as if they were
                // real.
                VariantInit(value);
                return VariantCopy(value, const_cast<VARIANT*>(&stored.get()));
            }
            VARIANT converted;
            VariantInit(&converted);
            // Converted into a local, so a failed conversion leaves the caller's variant
            // untouched.
            HRESULT hr = VariantChangeType(&converted, const_cast<VARIANT*>(&stored.get()), 0, wanted);
            if (FAILED(hr)) return hr;
            *value = converted;
            return S_OK;
        }
        return E_INVALIDARG;
    });
}

STDMETHODIMP CPropertyBag::Write(LPCOLESTR name, VARIANT* value) {
    return kit::com::guarded([&]() -> HRESULT {
        if (!name || !value) return E_POINTER;
        kit::com::Variant copy(*value);
        for (auto& [key, stored] : values_) {
            if (same_name(key, name)) {
                stored = std::move(copy);
                return S_OK;
            }
        }
        // New names go to the end, which keeps the order of first writing.
        values_.emplace_back(name, std::move(copy));
        return S_OK;
    });
}

}  // namespace kit::controls
