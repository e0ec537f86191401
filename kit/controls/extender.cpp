/*
 * Implements the IDispatch a container's code uses to reach a sited control. A name or DISPID is
 * looked up in one table of extender members; a hit is answered from the site by get or put, a
 * miss is forwarded to the control's own IDispatch. The site pointer is shared state that detach
 * clears, so name lookup and Invoke test it before using the site. Both run inside guarded, while
 * get and put rely on Invoke having made the checks.
 */
#include "kit/controls/extender.h"

#include <olectl.h>

#include "kit/com/bstr.h"
#include "kit/com/guard.h"
#include "kit/com/late_bound.h"
#include "kit/com/variant.h"
#include "kit/controls/control_site.h"

namespace kit::controls {

using kit::com::Variant;

namespace {

struct ExtenderMember {
    const wchar_t* name;
    DISPID id;
    bool writable;
};

// Serves both lookups, by name and by DISPID. A member added here also needs a case in get and, if
// writable, in put, or it ends in DISP_E_MEMBERNOTFOUND.
const ExtenderMember kMembers[] = {
    {L"Name", kExtenderName, false},    {L"Visible", kExtenderVisible, true}, {L"Left", kExtenderLeft, true},
    {L"Top", kExtenderTop, true},       {L"Width", kExtenderWidth, true},     {L"Height", kExtenderHeight, true},
    {L"Tag", kExtenderTag, true},       {L"TabStop", kExtenderTabStop, true}, {L"Object", kExtenderObject, false},
};

const ExtenderMember* member_named(const wchar_t* name) {
    // Compared without regard to case, so "tag" finds Tag.
    for (const auto& m : kMembers)
        if (lstrcmpiW(m.name, name) == 0) return &m;
    return nullptr;
}

const ExtenderMember* member_of(DISPID id) {
    for (const auto& m : kMembers)
        if (m.id == id) return &m;
    return nullptr;
}

// The value of a put: the named DISPID_PROPERTYPUT argument, else the last one.
const VARIANT* put_value(const DISPPARAMS* params) {
    if (!params || params->cArgs == 0) return nullptr;
    // Automation stores arguments in reverse order with named ones first, so index 0 is the right
    // element in both cases.
    return &params->rgvarg[0];
}

}  // namespace

// Zero tells callers there is no type information, so they have to bind late through
// GetIDsOfNames.
STDMETHODIMP CExtender::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

STDMETHODIMP CExtender::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CExtender::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) {
    return kit::com::guarded([&]() -> HRESULT {
        if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
        if (!names || !ids || count == 0) return E_INVALIDARG;
        if (!site_) return CO_E_OBJNOTCONNECTED;
        // The extender's names are tried first and hide members of the same name on the control;
        // those stay reachable through Object.
        if (const ExtenderMember* m = member_named(names[0])) {
            ids[0] = m->id;
            // Names after the first are parameter names, and extender members have no parameters.
            // Asking for "Tag" and "x" gives Tag's DISPID, DISPID_UNKNOWN and DISP_E_UNKNOWNNAME.
            for (UINT i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;
            return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
        }
        IDispatch* control = site_->control();
        if (!control) return DISP_E_UNKNOWNNAME;
        return control->GetIDsOfNames(riid, names, count, locale, ids);
    });
}

STDMETHODIMP CExtender::Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                               EXCEPINFO* excep, UINT* arg_err) {
    return kit::com::guarded([&]() -> HRESULT {
        if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
        if (!site_) return CO_E_OBJNOTCONNECTED;
        const ExtenderMember* m = member_of(id);
        if (!m) {
            IDispatch* control = site_->control();
            if (!control) return DISP_E_MEMBERNOTFOUND;
            // The caller's own result, EXCEPINFO and argument-error pointers are passed on, so the
            // control reports its errors directly to the caller.
            return control->Invoke(id, riid, locale, flags, params, result, excep, arg_err);
        }
        if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
            if (!m->writable) return DISP_E_MEMBERNOTFOUND;
            const VARIANT* value = put_value(params);
            if (!value) return DISP_E_PARAMNOTOPTIONAL;
            Variant direct;
            // Follows a by-reference argument to a plain value: VT_I4 | VT_BYREF becomes VT_I4, so
            // put never has to handle references.
            if (FAILED(VariantCopyInd(direct.put(), const_cast<VARIANT*>(value)))) return DISP_E_TYPEMISMATCH;
            return put(id, direct.get());
        }
        // DISPATCH_METHOD counts as a read because script callers often set it together with
        // DISPATCH_PROPERTYGET.
        if (!(flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD))) return DISP_E_MEMBERNOTFOUND;
        if (params && params->cArgs > 0) return DISP_E_BADPARAMCOUNT;
        return get(id, result);
    });
}

HRESULT CExtender::get(DISPID id, VARIANT* result) {
    const Geometry g = site_->geometry();
    Variant value;
    switch (id) {
        case kExtenderName: value = Variant(site_->name()); break;
        case kExtenderVisible: value = Variant(site_->visible()); break;
        case kExtenderLeft: V_VT(value.ptr()) = VT_R8; V_R8(value.ptr()) = g.left; break;
        case kExtenderTop: V_VT(value.ptr()) = VT_R8; V_R8(value.ptr()) = g.top; break;
        case kExtenderWidth: V_VT(value.ptr()) = VT_R8; V_R8(value.ptr()) = g.width; break;
        case kExtenderHeight: V_VT(value.ptr()) = VT_R8; V_R8(value.ptr()) = g.height; break;
        case kExtenderTag: value = Variant(site_->tag()); break;
        case kExtenderTabStop: value = Variant(site_->tab_stop()); break;
        case kExtenderObject: value = Variant(site_->control()); break;
        default: return DISP_E_MEMBERNOTFOUND;
    }
    // A caller may discard the value; the read still succeeds and the local Variant frees it.
    if (!result) return S_OK;
    return value.detach_to(result);
}

HRESULT CExtender::put(DISPID id, const VARIANT& value) {
    if (id == kExtenderTag) {
        auto text = Variant::to_string(value);
        if (!text) return DISP_E_TYPEMISMATCH;
        site_->set_tag(*text);
        return S_OK;
    }
    if (id == kExtenderVisible || id == kExtenderTabStop) {
        auto flag = kit::com::DispatchCall::convert_flag(&value);
        if (!flag) return DISP_E_TYPEMISMATCH;
        if (id == kExtenderTabStop) {
            site_->set_tab_stop(*flag);
            return S_OK;
        }
        return site_->set_visible(*flag);
    }
    Variant number;
    // Accepts whatever Automation can turn into a double, so the text "120" sets 120.0.
    if (FAILED(VariantChangeType(number.put(), const_cast<VARIANT*>(&value), 0, VT_R8))) return DISP_E_TYPEMISMATCH;
    const double n = V_R8(&number.get());
    // The site takes a whole geometry, so the current one is read and a single field replaced:
    // Left = 40 on (10, 20, 100, 50) gives (40, 20, 100, 50).
    Geometry g = site_->geometry();
    switch (id) {
        case kExtenderLeft: g.left = n; break;
        case kExtenderTop: g.top = n; break;
        case kExtenderWidth:
        case kExtenderHeight:
            // Zero is allowed for a size; Left and Top may be negative.
            if (n < 0) return CTL_E_INVALIDPROPERTYVALUE;
            (id == kExtenderWidth ? g.width : g.height) = n;
            break;
        default: return DISP_E_MEMBERNOTFOUND;
    }
    site_->set_geometry(g);
    return S_OK;
}

}  // namespace kit::controls
