/*
 * Fetches ambient properties through a container's IDispatch and turns each VARIANT answer into a
 * typed one. The typed readers all go through read_ambient and fold a null dispatch or a failed
 * Invoke into an empty result, so a caller can tell "no answer" from a real value and supply its
 * own default.
 */
#include "kit/controls/ambient.h"

namespace kit::controls {

using kit::com::Variant;

HRESULT read_ambient(IDispatch* ambient, DISPID id, Variant& value) {
    if (!ambient) return E_NOINTERFACE;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    return ambient->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, value.put(), nullptr,
                           nullptr);
}

std::optional<bool> ambient_flag(IDispatch* ambient, DISPID id) {
    Variant v;
    if (FAILED(read_ambient(ambient, id, v))) return std::nullopt;
    Variant b;
    if (FAILED(VariantChangeType(b.put(), v.ptr(), 0, VT_BOOL))) return std::nullopt;
    return V_BOOL(&b.get()) != VARIANT_FALSE;
}

std::optional<OLE_COLOR> ambient_colour(IDispatch* ambient, DISPID id) {
    Variant v;
    if (FAILED(read_ambient(ambient, id, v))) return std::nullopt;
    // Containers give colours as VT_I4 (system colours read as negative numbers) or VT_UI4.
    if (v.vt() == VT_UI4) return static_cast<OLE_COLOR>(V_UI4(&v.get()));
    Variant n;
    if (FAILED(VariantChangeType(n.put(), v.ptr(), 0, VT_I4))) return std::nullopt;
    // The cast keeps the bits: -2147483643 becomes 0x80000005, a system colour index.
    return static_cast<OLE_COLOR>(V_I4(&n.get()));
}

std::optional<std::wstring> ambient_text(IDispatch* ambient, DISPID id) {
    Variant v;
    if (FAILED(read_ambient(ambient, id, v))) return std::nullopt;
    return v.as_string();
}

kit::com::ComPtr<IFontDisp> ambient_font(IDispatch* ambient) {
    Variant v;
    if (FAILED(read_ambient(ambient, DISPID_AMBIENT_FONT, v))) return nullptr;
    // IDispatch derives from IUnknown, so V_UNKNOWN reads the pointer for either type; a null one
    // is turned away before the query.
    if ((v.vt() != VT_DISPATCH && v.vt() != VT_UNKNOWN) || !V_UNKNOWN(&v.get())) return nullptr;
    return kit::com::ComPtr<IUnknown>(V_UNKNOWN(&v.get())).try_query<IFontDisp>();
}

}  // namespace kit::controls
