/*
 * Drives automation objects by name through IDispatch and records the events they fire. Reads,
 * puts and method calls all go through Late::call, which resolves the names, lays out the
 * arguments and returns the outcome in a CallResult; the wrappers around it turn a failure into a
 * test expectation. In the other direction, Advised connects an EventSink to a source for as long
 * as the holder lives. The sink stores each event before it runs the test's handler, so a handler
 * can already find the current event in the record.
 */
#include "sim/outlook/model/tests/late_bound.h"

#include <gtest/gtest.h>

#include "kit/com/bstr.h"

namespace testing_outlook {

Variant missing() {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_ERROR;
    V_ERROR(&v) = DISP_E_PARAMNOTFOUND;
    return Variant::adopt(v);
}

Variant date_value(double date) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_DATE;
    V_DATE(&v) = date;
    return Variant::adopt(v);
}

// A value that is not VT_DISPATCH leaves the holder empty, and a later call on it returns
// E_POINTER instead of crashing.
Late::Late(const Variant& v) {
    if (v.vt() == VT_DISPATCH) object_ = ComPtr<IDispatch>(V_DISPATCH(&v.get()));
}

CallResult Late::call(const wchar_t* name, WORD flags, std::vector<Variant> args,
                      std::vector<std::pair<const wchar_t*, Variant>> named) const {
    CallResult r;
    if (!object_) {
        r.hr = E_POINTER;
        return r;
    }
    std::vector<LPOLESTR> names = {const_cast<LPOLESTR>(name)};
    for (const auto& n : named) names.push_back(const_cast<LPOLESTR>(n.first));
    std::vector<DISPID> ids(names.size());
    // One lookup resolves the member, at index 0, together with its named arguments, which follow
    // it. An unknown name among them ends the call before Invoke.
    r.hr = object_->GetIDsOfNames(IID_NULL, names.data(), static_cast<UINT>(names.size()), LOCALE_USER_DEFAULT, ids.data());
    if (FAILED(r.hr)) return r;
    // DISPPARAMS: named arguments first (a put's value among them), then the positional
    // ones last to first.
    std::vector<VARIANT> values;
    // The entries in values are plain VARIANT copies that own nothing. Their strings and objects
    // belong to args, named and put_value, which must therefore live until Invoke has returned.
    std::vector<DISPID> named_ids;
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    Variant put_value;
    // The last argument of a put is the new value and travels under DISPID_PROPERTYPUT. With args
    // {1, x}, x comes first as the named value and 1 follows as the index.
    if (put && !args.empty()) {
        put_value = std::move(args.back());
        args.pop_back();
        values.push_back(put_value.get());
        named_ids.push_back(DISPID_PROPERTYPUT);
    }
    for (size_t i = 0; i < named.size(); ++i) {
        values.push_back(named[i].second.get());
        named_ids.push_back(ids[i + 1]);
    }
    for (auto it = args.rbegin(); it != args.rend(); ++it) values.push_back(it->get());
    DISPPARAMS params = {values.empty() ? nullptr : values.data(), named_ids.empty() ? nullptr : named_ids.data(),
                         static_cast<UINT>(values.size()), static_cast<UINT>(named_ids.size())};
    EXCEPINFO excep = {};
    r.hr = object_->Invoke(ids[0], IID_NULL, LOCALE_USER_DEFAULT, flags, &params, r.value.put(), &excep, nullptr);
    // The caller owns the three EXCEPINFO strings. Source and help file are adopted only to be
    // released.
    if (r.hr == DISP_E_EXCEPTION) {
        r.scode = excep.scode;
        r.description = kit::com::Bstr::adopt(excep.bstrDescription).str();
        kit::com::Bstr::adopt(excep.bstrSource);
        kit::com::Bstr::adopt(excep.bstrHelpFile);
    }
    return r;
}

Late Late::get(const wchar_t* name, std::vector<Variant> args) const { return Late(value(name, std::move(args))); }

// Asks for a method or a property at once, as VB does when the syntax cannot tell them apart. A
// failure is recorded but does not throw, so the caller goes on with whatever value came back.
Variant Late::value(const wchar_t* name, std::vector<Variant> args) const {
    CallResult r = call(name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, std::move(args));
    EXPECT_EQ(S_OK, r.hr) << "reading " << testing::PrintToString(std::wstring(name)) << " scode " << std::hex << r.scode;
    return r.value;
}

std::wstring Late::text(const wchar_t* name) const { return value(name).as_string().value_or(L"<not text>"); }
// The fallback is an unlikely number, so a value that is not numeric stands out in a failed
// comparison.
long Late::number(const wchar_t* name) const { return value(name).as_long().value_or(-999); }
// False also covers a value that is not a Boolean.
bool Late::flag(const wchar_t* name) const {
    Variant v = value(name);
    return v.vt() == VT_BOOL && V_BOOL(&v.get()) != VARIANT_FALSE;
}

// Objects are assigned by reference, like VB's Set, and everything else by value.
void Late::put(const wchar_t* name, Variant v) const {
    const WORD flags = v.vt() == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
    CallResult r = call(name, flags, {std::move(v)});
    EXPECT_EQ(S_OK, r.hr) << "setting " << testing::PrintToString(std::wstring(name));
}

Late Late::method(const wchar_t* name, std::vector<Variant> args,
                  std::vector<std::pair<const wchar_t*, Variant>> named) const {
    CallResult r = call(name, DISPATCH_METHOD, std::move(args), std::move(named));
    EXPECT_EQ(S_OK, r.hr) << "calling " << testing::PrintToString(std::wstring(name)) << " scode " << std::hex << r.scode;
    return Late(r.value);
}

// Requires a non-empty holder. Class information is tried first and its name returned unchanged;
// only the interface name from the fallback loses its underscore, so "_MailItem" becomes
// "MailItem".
std::wstring Late::type_name() const {
    kit::com::Bstr name;
    if (auto info = ComPtr<IDispatch>(object_).try_query<IProvideClassInfo>()) {
        ComPtr<ITypeInfo> ti;
        if (SUCCEEDED(info->GetClassInfo(ti.put())) &&
            SUCCEEDED(ti->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr)))
            return name.str();
    }
    ComPtr<ITypeInfo> ti;
    if (FAILED(object_->GetTypeInfo(0, LOCALE_USER_DEFAULT, ti.put())) ||
        FAILED(ti->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr)))
        return L"Object";
    std::wstring n = name.str();
    return !n.empty() && n[0] == L'_' ? n.substr(1) : n;
}

// A source may ask the sink for its event interface and not for IDispatch. A dispinterface has the
// same vtable as IDispatch, so that pointer serves for both.
HRESULT EventSink::query_extra(REFIID riid, void** ppv) {
    if (!IsEqualIID(riid, events_)) return E_NOINTERFACE;
    return kit::com::hand_out(static_cast<IDispatch*>(this), ppv);
}

size_t EventSink::count(DISPID id) const {
    size_t n = 0;
    for (const auto& e : received) n += e.id == id;
    return n;
}

STDMETHODIMP EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
    Event e{id, {}};
    // Automation passes arguments last to first, so counting down restores declaration order: with
    // two arguments, index 1 is taken before index 0. Without params the loop does not run.
    for (UINT i = params ? params->cArgs : 0; i-- > 0;) {
        VARIANT& arg = params->rgvarg[i];
        // Written before the copy is made, so the recorded argument already shows the cancelled
        // state.
        if (V_VT(&arg) == (VT_BYREF | VT_BOOL) && cancel) *V_BOOLREF(&arg) = VARIANT_TRUE;
        Variant copy;
        VariantCopyInd(copy.put(), &arg);
        e.args.push_back(std::move(copy));
    }
    received.push_back(e);
    if (on_event) on_event(received.back());
    return S_OK;
}

// A source without connection points leaves status_ at E_FAIL and cookie_ at 0. The sink exists in
// every case, so sink() can be used even when the connection failed.
Advised::Advised(IDispatch* source, REFIID events) {
    kit::com::ComObject<EventSink>* raw = nullptr;
    kit::com::ComObject<EventSink>::create_instance(&raw, events);
    sink_ = ComPtr<EventSink>::adopt(raw);
    auto container = ComPtr<IDispatch>(source).try_query<IConnectionPointContainer>();
    if (!container) return;
    status_ = container->FindConnectionPoint(events, point_.put());
    if (SUCCEEDED(status_)) status_ = point_->Advise(static_cast<IDispatch*>(sink_.get()), &cookie_);
}

Advised::~Advised() {
    // A zero cookie means Advise never succeeded, and point_ may then be empty.
    if (cookie_) point_->Unadvise(cookie_);
}

}  // namespace testing_outlook
