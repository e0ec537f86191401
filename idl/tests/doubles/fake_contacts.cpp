/*
 * Implements IDispatch by hand, with no type information, for callers that work by name. Such a
 * caller turns a name into a DISPID through GetIDsOfNames and passes it to Invoke, which picks the
 * action. FakeContact keeps what is written to it for the test to read back, while FakeContacts
 * holds references to its items and hands them out by position.
 */
#include "idl/tests/doubles/fake_contacts.h"

#include "dlgs-actions-lib.h"
#include "kit/com/bstr.h"

namespace test_doubles {
namespace {

// One set of ids serves both fakes. Item has DISPID_VALUE, which makes it the collection's default
// member.
enum : DISPID { kItem = DISPID_VALUE, kCount = 1, kAddEmail = 2, kFullName = 6, kTolvoName = 7 };

HRESULT ids_of(const std::vector<std::pair<const wchar_t*, DISPID>>& known, LPOLESTR* names, UINT count, DISPID* ids) {
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
        // An unknown name does not stop the loop: "Item" and "Nope" give 0 and DISPID_UNKNOWN, and
        // the whole call returns DISP_E_UNKNOWNNAME.
        ids[i] = DISPID_UNKNOWN;
        for (const auto& [name, id] : known)
            if (_wcsicmp(names[i], name) == 0) ids[i] = id;
        if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

// The one argument of a call or put, as text.
std::wstring text_argument(const DISPPARAMS* params) {
    // Anything but exactly one plain BSTR counts as empty text, so AddEmail without an argument
    // still adds an empty entry.
    if (!params || params->cArgs != 1 || V_VT(&params->rgvarg[0]) != VT_BSTR) return {};
    return kit::com::to_wstring(V_BSTR(&params->rgvarg[0]));
}

}  // namespace

HRESULT FakeContact::query_extra(REFIID riid, void** ppv) {
    // The pointer handed out has only the IDispatch methods behind it, so callers must stay
    // late-bound even when they hold it as IABContact.
    if (!IsEqualIID(riid, IID_IABContact)) return E_NOINTERFACE;
    return kit::com::hand_out(static_cast<IDispatch*>(this), ppv);
}
STDMETHODIMP FakeContact::GetTypeInfoCount(UINT* count) {
    *count = 0;
    return S_OK;
}
STDMETHODIMP FakeContact::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
STDMETHODIMP FakeContact::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    return ids_of({{L"FullName", kFullName}, {L"TolvoName", kTolvoName}, {L"AddEmail", kAddEmail}}, names, count, ids);
}
STDMETHODIMP FakeContact::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                                 UINT*) {
    const bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
    if (id == kAddEmail) {
        emails_.push_back(text_argument(params));
        return S_OK;
    }
    // The put is handled before the read below, which does not look at the flags.
    if (id == kTolvoName && put) {
        tolvo_name_ = text_argument(params);
        return S_OK;
    }
    if ((id == kTolvoName || id == kFullName) && result) {
        V_VT(result) = VT_BSTR;
        // detach() passes the string to the VARIANT, whose receiver frees it.
        V_BSTR(result) = kit::com::Bstr(id == kTolvoName ? tolvo_name_ : full_name_).detach();
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT FakeContacts::query_extra(REFIID riid, void** ppv) {
    if (!IsEqualIID(riid, IID_IABContactsCollection)) return E_NOINTERFACE;
    return kit::com::hand_out(static_cast<IDispatch*>(this), ppv);
}
STDMETHODIMP FakeContacts::GetTypeInfoCount(UINT* count) {
    *count = 0;
    return S_OK;
}
STDMETHODIMP FakeContacts::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
STDMETHODIMP FakeContacts::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    return ids_of({{L"Count", kCount}, {L"Item", kItem}}, names, count, ids);
}
STDMETHODIMP FakeContacts::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                                  UINT*) {
    if (!result) return E_POINTER;
    if (id == kCount) {
        V_VT(result) = VT_I4;
        V_I4(result) = static_cast<LONG>(items_.size());
        return S_OK;
    }
    if (id == kItem && params && params->cArgs == 1 && V_VT(&params->rgvarg[0]) == VT_I4) {
        const LONG index = V_I4(&params->rgvarg[0]);
        // Positions count from 1: with three items, 3 gives items_[2], while 0 and 4 are refused.
        if (index < 1 || index > static_cast<LONG>(items_.size())) return E_INVALIDARG;
        V_VT(result) = VT_DISPATCH;
        V_DISPATCH(result) = items_[index - 1].get();
        // The caller gets a reference of its own; the collection keeps the one it holds.
        V_DISPATCH(result)->AddRef();
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

}  // namespace test_doubles
