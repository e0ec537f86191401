/*
 * Finds the interface a control fires its events through and turns each firing into handler calls.
 * connect gets the IID from default_event_interface and advises a sink whose callback is deliver;
 * deliver wraps the raw DISPPARAMS in an EventCall and looks up the handler by DISPID. An
 * EventCall only borrows the parameters, so a handler must not keep it beyond the call.
 */
#include "kit/controls/event_sink.h"

#include <ocidl.h>

#include "kit/com/late_bound.h"

namespace kit::controls {

using kit::com::ComPtr;
using kit::com::DispatchCall;

std::optional<long> EventCall::number(UINT i) const { return DispatchCall::convert_number(arg(i)); }
std::optional<std::wstring> EventCall::text(UINT i) const { return DispatchCall::convert_text(arg(i)); }
ComPtr<IDispatch> EventCall::object(UINT i) const {
    VARIANT* v = arg(i);
    // A by-reference object is followed here; a null reference or a null object behind it gives an
    // empty pointer.
    if (v && V_VT(v) == (VT_DISPATCH | VT_BYREF)) return ComPtr<IDispatch>(V_DISPATCHREF(v) ? *V_DISPATCHREF(v) : nullptr);
    return DispatchCall::convert_object(v);
}

bool EventCall::set_flag(UINT i, bool value) const {
    VARIANT* v = arg(i);
    if (!v) return false;
    const VARIANT_BOOL flag = value ? VARIANT_TRUE : VARIANT_FALSE;
    // The flag may be declared as a Boolean or as a Variant by reference; the caller's variable is
    // written in the form it has.
    if (V_VT(v) == (VT_BOOL | VT_BYREF) && V_BOOLREF(v)) {
        *V_BOOLREF(v) = flag;
        return true;
    }
    if (V_VT(v) == (VT_VARIANT | VT_BYREF) && V_VARIANTREF(v)) {
        // Frees what the caller's variant held, such as a string, which would leak if the type
        // were simply overwritten.
        VariantClear(V_VARIANTREF(v));
        V_VT(V_VARIANTREF(v)) = VT_BOOL;
        V_BOOL(V_VARIANTREF(v)) = flag;
        return true;
    }
    return false;
}

IID default_event_interface(IUnknown* control) {
    ComPtr<IUnknown> held(control);
    // The control can name its event interface directly; if it does not, or the call fails, the
    // coclass in its type information is searched.
    if (auto info2 = held.try_query<IProvideClassInfo2>()) {
        IID iid = IID_NULL;
        if (SUCCEEDED(info2->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &iid))) return iid;
    }
    auto info = held.try_query<IProvideClassInfo>();
    ComPtr<ITypeInfo> coclass;
    if (!info || FAILED(info->GetClassInfo(coclass.put())) || !coclass) return IID_NULL;
    TYPEATTR* attr = nullptr;
    if (FAILED(coclass->GetTypeAttr(&attr))) return IID_NULL;
    const WORD count = attr->cImplTypes;
    coclass->ReleaseTypeAttr(attr);
    for (WORD i = 0; i < count; ++i) {
        INT flags = 0;
        if (FAILED(coclass->GetImplTypeFlags(i, &flags))) continue;
        // Both flags are required: the default flag alone marks the main incoming interface, the
        // source flag alone a secondary event interface.
        if ((flags & (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE)) != (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE))
            continue;
        HREFTYPE ref = 0;
        ComPtr<ITypeInfo> source;
        if (FAILED(coclass->GetRefTypeOfImplType(i, &ref)) || FAILED(coclass->GetRefTypeInfo(ref, source.put())))
            continue;
        TYPEATTR* source_attr = nullptr;
        if (FAILED(source->GetTypeAttr(&source_attr))) continue;
        // Copied out because the attributes are gone once released.
        const IID iid = source_attr->guid;
        source->ReleaseTypeAttr(source_attr);
        return iid;
    }
    return IID_NULL;
}

HRESULT ControlEvents::connect(IUnknown* control) {
    // Drops the former connection first; bound handlers stay and serve the new control too.
    disconnect();
    iid_ = default_event_interface(control);
    if (IsEqualIID(iid_, IID_NULL)) return S_FALSE;
    return sink_.advise(control, iid_, [this](DISPID id, DISPPARAMS* params) { deliver(id, params); });
}

void ControlEvents::deliver(DISPID id, DISPPARAMS* params) {
    const EventCall call(id, params);
    // Copies: a handler may bind others, or close the control, while it runs.
    auto it = handlers_.find(id);
    if (it != handlers_.end()) {
        EventHandler handler = it->second;
        handler(call);
    }
    if (any_) {
        EventHandler any = any_;
        any(call);
    }
}

}  // namespace kit::controls
