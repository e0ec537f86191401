/*
 * Calls objects by member name for tests and records the events they raise. The reading, setting
 * and calling helpers of Late go through call, which gathers the outcome in a CallResult, and they
 * add a test expectation that the call succeeded. On the event side, Advised connects an EventSink
 * to a source, and each event arrives in record.
 */
#include "kit/testing/late.h"

#include <gtest/gtest.h>

#include "kit/com/bstr.h"

namespace kit::testing {

CallResult Late::call(const wchar_t* name, WORD flags, std::vector<Variant> args,
                      std::vector<std::pair<const wchar_t*, Variant>> named) const {
    CallResult r;
    if (!object_) {
        r.hr = E_POINTER;
        return r;
    }
    std::vector<kit::com::NamedArg> by_name;
    for (auto& n : named) by_name.push_back({n.first, std::move(n.second)});
    kit::com::LateCallError error;
    r.hr = kit::com::late_dispatch(object_.get(), name, flags, args, by_name, &r.value, &error);
    // The error details are copied only when the object itself raised an exception; for other
    // failures scode stays S_OK.
    if (r.hr == DISP_E_EXCEPTION) {
        r.scode = error.code;
        r.description = error.description;
    }
    return r;
}

Late Late::get(const wchar_t* name, std::vector<Variant> args) const { return Late(value(name, std::move(args))); }

Variant Late::value(const wchar_t* name, std::vector<Variant> args) const {
    CallResult r = call(name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, std::move(args));
    // A failed expectation does not stop the test, so the caller still gets a value, possibly an
    // empty one.
    EXPECT_EQ(S_OK, r.hr) << "reading " << ::testing::PrintToString(std::wstring(name)) << " scode " << std::hex
                          << r.scode;
    return r.value;
}

std::wstring Late::text(const wchar_t* name) const { return value(name).as_string().value_or(L"<not text>"); }
// The odd fallback makes a value that is not a number stand out in a failed comparison.
long Late::number(const wchar_t* name) const { return value(name).as_long().value_or(-999); }
bool Late::flag(const wchar_t* name) const {
    Variant v = value(name);
    return v.vt() == VT_BOOL && V_BOOL(&v.get()) != VARIANT_FALSE;
}

void Late::put(const wchar_t* name, Variant v) const {
    // An object is assigned by reference, like Set in VB, and anything else by value.
    const WORD flags = v.vt() == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
    CallResult r = call(name, flags, {std::move(v)});
    EXPECT_EQ(S_OK, r.hr) << "setting " << ::testing::PrintToString(std::wstring(name));
}

Late Late::method(const wchar_t* name, std::vector<Variant> args,
                  std::vector<std::pair<const wchar_t*, Variant>> named) const {
    CallResult r = call(name, DISPATCH_METHOD, std::move(args), std::move(named));
    EXPECT_EQ(S_OK, r.hr) << "calling " << ::testing::PrintToString(std::wstring(name)) << " scode " << std::hex
                          << r.scode;
    return Late(r.value);
}

std::wstring Late::type_name() const {
    kit::com::Bstr name;
    if (auto info = object_.try_query<IProvideClassInfo>()) {
        ComPtr<ITypeInfo> ti;
        // Class information names the coclass. If it is absent or fails, the name comes from the
        // dispatch interface below.
        if (SUCCEEDED(info->GetClassInfo(ti.put())) &&
            SUCCEEDED(ti->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr)))
            return name.str();
    }
    ComPtr<ITypeInfo> ti;
    if (!object_ || FAILED(object_->GetTypeInfo(0, LOCALE_USER_DEFAULT, ti.put())) ||
        FAILED(ti->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr)))
        return L"Object";
    std::wstring n = name.str();
    // An interface called _Item is reported as Item.
    return !n.empty() && n[0] == L'_' ? n.substr(1) : n;
}

size_t EventSink::count(DISPID id) const {
    size_t n = 0;
    for (const auto& e : received) n += e.id == id;
    return n;
}

void EventSink::record(DISPID id, DISPPARAMS* params) {
    Event e{id, {}};
    // Arguments arrive in reverse order, so counting down restores the declared one: with three,
    // the indexes run 2, 1, 0. Testing before decrementing keeps the unsigned index from wrapping
    // at zero.
    for (UINT i = params ? params->cArgs : 0; i-- > 0;) {
        VARIANT& arg = params->rgvarg[i];
        // Answered before the copy is taken, so the recorded argument shows True as well.
        if (V_VT(&arg) == (VT_BYREF | VT_BOOL) && cancel) *V_BOOLREF(&arg) = VARIANT_TRUE;
        Variant copy;
        // Reads through references, so the record does not point into the caller's variables after
        // the event returns.
        VariantCopyInd(copy.put(), &arg);
        e.args.push_back(std::move(copy));
    }
    received.push_back(e);
    if (on_event) on_event(received.back());
}

Advised::Advised(IDispatch* source, REFIID events) {
    // The callback holds this object's address, which is why Advised cannot be copied.
    status_ = advised_.advise(source, events, [this](DISPID id, DISPPARAMS* params) { sink_.record(id, params); });
}

}  // namespace kit::testing
