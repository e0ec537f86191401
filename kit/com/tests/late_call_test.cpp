// The late-call helpers as a callee sees them: a scripted IDispatch records the names it
// is asked for and the DISPPARAMS it receives, and answers as each case says.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "kit/com/late_call.h"
#include "kit/com/object.h"
#include "kit/testing/hresult.h"

using kit::com::ComObject;
using kit::com::ComPtr;
using kit::com::LateCallError;
using kit::com::Variant;

namespace {

// DISPIDs the callee gives: 10 + the position of the name in its list.
const wchar_t* const kNames[] = {L"Value", L"Item", L"Add", L"Opt", L"Kind", L"Raise"};

// What one callee was asked. The initial id and flags double as the expected values for rows in
// which Invoke must not happen.
struct Seen {
    std::vector<std::wstring> names;  // asked of GetIDsOfNames
    DISPID id = DISPID_UNKNOWN;
    WORD flags = 0;
    std::vector<std::wstring> rgvarg;  // as passed: "vt:text"
    std::vector<DISPID> named;
    int invokes = 0;
};

// Keeps its record and its scripted answer public, so the tests hold the concrete class and hand
// it to the helpers as an IDispatch.
class Scripted : public kit::com::ObjectRoot<Scripted>, public IDispatch {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;
    Seen seen;
    std::function<HRESULT(DISPPARAMS*, VARIANT*, EXCEPINFO*)> answer;

    // Zero matches GetTypeInfo below, which has nothing to give.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Goes through the whole list even after a miss. {"Add", "Colour"} yields 12 and
    // DISPID_UNKNOWN, records both names and returns DISP_E_UNKNOWNNAME, so a caller that looked
    // only at the first id would miss the failure.
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        HRESULT hr = S_OK;
        for (UINT i = 0; i < count; ++i) {
            seen.names.push_back(names[i]);
            // Set before the search, so a name without a match keeps this value and is caught
            // after the loop.
            ids[i] = DISPID_UNKNOWN;
            for (size_t k = 0; k < std::size(kNames); ++k)
                if (_wcsicmp(names[i], kNames[k]) == 0) ids[i] = static_cast<DISPID>(10 + k);
            if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                        UINT*) override {
        // Everything is recorded before the answer runs, so failing calls leave a record too, and
        // an argument that the answer overwrites is seen with its old value.
        ++seen.invokes;
        seen.id = id;
        seen.flags = flags;
        for (UINT i = 0; i < params->cArgs; ++i) {
            const VARIANT& v = params->rgvarg[i];
            // The type is kept beside the text because the text alone cannot tell a long 7 from
            // the string "7". A value without a text form, such as a missing argument, becomes
            // "?".
            seen.rgvarg.push_back(std::to_wstring(V_VT(&v)) + L":" + Variant::to_string(v).value_or(L"?"));
        }
        for (UINT i = 0; i < params->cNamedArgs; ++i) seen.named.push_back(params->rgdispidNamedArgs[i]);
        // A row with nullptr as its answer leaves the function empty; the call then succeeds and
        // writes no result.
        return answer ? answer(params, result, excep) : S_OK;
    }
};

// Stands for a callee that postpones its error details. The caller has to run it through
// pfnDeferredFillIn before reading scode or the description.
HRESULT WINAPI fill_in_later(EXCEPINFO* excep) {
    excep->scode = static_cast<HRESULT>(0x80040777);
    excep->bstrDescription = SysAllocString(L"filled in later");
    return S_OK;
}

// The result pointer may be null when the caller wants no value. Otherwise the new string belongs
// to the caller, and the old content is overwritten without being cleared, as for an out
// parameter.
HRESULT answer_text(VARIANT* result, const wchar_t* text) {
    if (result) {
        V_VT(result) = VT_BSTR;
        V_BSTR(result) = SysAllocString(text);
    }
    return S_OK;
}

// Type prefixes in the form that Scripted::Invoke records, so rows need not spell out the type
// numbers.
const std::wstring kI4 = std::to_wstring(VT_I4) + L":", kBstr = std::to_wstring(VT_BSTR) + L":",
                   kMissing = std::to_wstring(VT_ERROR) + L":";

}  // namespace

TEST(LateCall, PacksArgumentsAsACalleeExpectsThem) {
    // Lives outside the table because one row passes its address and the result is checked after
    // the loop.
    long by_ref_target = 5;
    // Each row wraps its helper in a function, since the helpers differ in their parameters. A row
    // with DISPID_UNKNOWN as its id expects no Invoke at all.
    struct Case {
        const char* what;
        std::function<HRESULT(IDispatch*, Variant&, LateCallError&)> call;
        std::function<HRESULT(DISPPARAMS*, VARIANT*, EXCEPINFO*)> answer;
        HRESULT hr;
        std::vector<std::wstring> names;
        DISPID id;
        WORD flags;
        std::vector<std::wstring> rgvarg;
        std::vector<DISPID> named;
        std::wstring result;  // the result or the error text, as text
    };
    const Case cases[] = {
        {"a get with positional arguments",
         [](IDispatch* o, Variant& r, LateCallError& e) {
             // Arguments are written in reading order and arrive reversed: 1 then "b" is received
             // as "b" then 1.
             return kit::com::late_get(o, L"Item", r, {Variant(1L), Variant(L"b")}, &e);
         },
         [](DISPPARAMS*, VARIANT* r, EXCEPINFO*) { return answer_text(r, L"got"); }, S_OK, {L"Item"}, 11,
         DISPATCH_PROPERTYGET | DISPATCH_METHOD, {kBstr + L"b", kI4 + L"1"}, {}, L"got"},
        {"a call with a missing argument",
         [](IDispatch* o, Variant& r, LateCallError& e) {
             // The gap must still fill a slot. Dropping it would move 3 into the second place.
             return kit::com::late_call(o, L"Add", r, {Variant(L"x"), kit::com::missing(), Variant(3L)}, &e);
         },
         nullptr, S_OK, {L"Add"}, 12, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
         {kI4 + L"3", kMissing + L"?", kBstr + L"x"}, {}, L""},
        {"named arguments after the positional ones",
         [](IDispatch* o, Variant& r, LateCallError& e) {
             // Named values go in front in the order given, while only the positional ones are
             // reversed. Kind is entry 4 of kNames and Opt entry 3, so the ids are 14 and 13, next
             // to the values 4 and true.
             return kit::com::late_invoke(o, L"Add", DISPATCH_METHOD, {Variant(L"x")},
                                          {{L"Kind", Variant(4L)}, {L"Opt", Variant(true)}}, &r, &e);
         },
         nullptr, S_OK, {L"Add", L"Kind", L"Opt"}, 12, DISPATCH_METHOD,
         {kI4 + L"4", std::to_wstring(VT_BOOL) + L":-1", kBstr + L"x"}, {14, 13}, L""},
        {"a put's value is the named DISPID_PROPERTYPUT",
         [](IDispatch* o, Variant&, LateCallError& e) { return kit::com::late_put(o, L"Value", Variant(7L), &e); },
         nullptr, S_OK, {L"Value"}, 10, DISPATCH_PROPERTYPUT, {kI4 + L"7"}, {DISPID_PROPERTYPUT}, L""},
        {"an indexed put by reference",
         [](IDispatch* o, Variant&, LateCallError& e) {
             // In a put the last positional argument is the value. "v" therefore moves to the
             // front under DISPID_PROPERTYPUT and 2 remains as the index, without the caller
             // naming either.
             return kit::com::late_invoke(o, L"Item", DISPATCH_PROPERTYPUTREF, {Variant(2L), Variant(L"v")}, {},
                                          nullptr, &e);
         },
         nullptr, S_OK, {L"Item"}, 11, DISPATCH_PROPERTYPUTREF, {kBstr + L"v", kI4 + L"2"}, {DISPID_PROPERTYPUT},
         L""},
        {"a by-reference argument the callee writes",
         [&by_ref_target](IDispatch* o, Variant& r, LateCallError& e) {
             // The recorded type must still contain VT_BYREF. A helper that unpacked the value
             // first would pass a plain 5, and the callee's write would never reach the target.
             Variant ref;
             V_VT(ref.ptr()) = VT_BYREF | VT_I4;
             V_I4REF(ref.ptr()) = &by_ref_target;
             return kit::com::late_call(o, L"Add", r, {ref}, &e);
         },
         [](DISPPARAMS* p, VARIANT*, EXCEPINFO*) {
             *V_I4REF(&p->rgvarg[0]) = 42;
             return S_OK;
         },
         S_OK, {L"Add"}, 12, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {std::to_wstring(VT_BYREF | VT_I4) + L":5"},
         {}, L""},
        {"a raised error filled in later",
         [](IDispatch* o, Variant& r, LateCallError& e) { return kit::com::late_call(o, L"Raise", r, {}, &e); },
         [](DISPPARAMS*, VARIANT*, EXCEPINFO* x) {
             *x = EXCEPINFO{};
             // Leaves scode and the description empty, so the expected code and text can come only
             // from running the function.
             x->pfnDeferredFillIn = fill_in_later;
             return DISP_E_EXCEPTION;
         },
         static_cast<HRESULT>(0x80040777), {L"Raise"}, 15, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, {},
         L"filled in later"},
        {"a raised error with a VB error number only",
         [](IDispatch* o, Variant& r, LateCallError& e) { return kit::com::late_call(o, L"Raise", r, {}, &e); },
         [](DISPPARAMS*, VARIANT*, EXCEPINFO* x) {
             *x = EXCEPINFO{};
             // With scode left at zero the code must be built from this number: 424 is 0x1A8,
             // which placed in 0x800A0000 gives 0x800A01A8.
             x->wCode = 424;
             // Ownership of both strings passes to the caller through EXCEPINFO.
             x->bstrDescription = SysAllocString(L"Object required");
             x->bstrSource = SysAllocString(L"callee");
             return DISP_E_EXCEPTION;
         },
         static_cast<HRESULT>(0x800A01A8), {L"Raise"}, 15, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, {},
         L"Object required"},
        {"a failure that raised nothing",
         [](IDispatch* o, Variant& r, LateCallError& e) { return kit::com::late_get(o, L"Value", r, {}, &e); },
         [](DISPPARAMS*, VARIANT*, EXCEPINFO*) { return DISP_E_TYPEMISMATCH; }, DISP_E_TYPEMISMATCH, {L"Value"},
         10, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, {}, L""},
        {"an unknown member is never invoked",
         [](IDispatch* o, Variant& r, LateCallError& e) { return kit::com::late_get(o, L"Nothing", r, {}, &e); },
         nullptr, DISP_E_UNKNOWNNAME, {L"Nothing"}, DISPID_UNKNOWN, 0, {}, {}, L""},
        {"an unknown argument name is never invoked",
         [](IDispatch* o, Variant& r, LateCallError& e) {
             // One unknown argument name stops the whole call, although Add itself was found. Both
             // names are asked for in a single list.
             return kit::com::late_invoke(o, L"Add", DISPATCH_METHOD, {}, {{L"Colour", Variant(1L)}}, &r, &e);
         },
         nullptr, DISP_E_UNKNOWNNAME, {L"Add", L"Colour"}, DISPID_UNKNOWN, 0, {}, {}, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComObject<Scripted>* raw = nullptr;
        ASSERT_HR(S_OK, ComObject<Scripted>::create_instance(&raw));
        // Takes over the reference that came with raw, so no separate Release is needed. A fresh
        // callee for each row keeps the records apart.
        auto callee = ComPtr<ComObject<Scripted>>::adopt(raw);
        callee->answer = c.answer;
        // A recognisable start value, so that a helper which clears or overwrites the result on
        // failure is noticed.
        Variant result(L"untouched");
        LateCallError error;
        EXPECT_HR(c.hr, c.call(callee.get(), result, error));
        const Seen& seen = callee->seen;
        EXPECT_EQ(seen.names, c.names);
        EXPECT_EQ(seen.invokes, c.id == DISPID_UNKNOWN ? 0 : 1);
        EXPECT_EQ(seen.id, c.id);
        EXPECT_EQ(seen.flags, c.flags);
        EXPECT_EQ(seen.rgvarg, c.rgvarg);
        EXPECT_EQ(seen.named, c.named);
        // In a failing row the result column holds the expected error description instead of a
        // value.
        if (FAILED(c.hr)) {
            EXPECT_EQ(result.as_string(), std::optional<std::wstring>(L"untouched"));  // a failure leaves the result
            EXPECT_EQ(error.description, c.result);
            // error.code is compared only where the row expects a description; rows without one
            // check just the returned HRESULT.
            if (!c.result.empty()) {
                EXPECT_HR(c.hr, error.code);
            }
        } else if (!c.result.empty()) {
            EXPECT_EQ(result.as_string(), std::optional<std::wstring>(c.result));
        }
    }
    // Written by the callee in the by-reference row, which starts from 5.
    EXPECT_EQ(by_ref_target, 42);
}

// late_dispatch keeps the two codes apart: it returns DISP_E_EXCEPTION as received and puts the
// scode in error. late_call, by contrast, returns the raised code itself, as the table above
// expects.
TEST(LateCall, ReportsTheRawAnswerAndRefusesNoObject) {
    ComObject<Scripted>* raw = nullptr;
    ASSERT_HR(S_OK, ComObject<Scripted>::create_instance(&raw));
    auto callee = ComPtr<ComObject<Scripted>>::adopt(raw);
    callee->answer = [](DISPPARAMS*, VARIANT*, EXCEPINFO* x) {
        *x = EXCEPINFO{};
        x->scode = E_ACCESSDENIED;
        return DISP_E_EXCEPTION;
    };
    LateCallError error;
    EXPECT_HR(DISP_E_EXCEPTION, kit::com::late_dispatch(callee.get(), L"Raise", DISPATCH_METHOD, {}, {}, nullptr, &error));
    EXPECT_HR(E_ACCESSDENIED, error.code);

    Variant result;
    // A null object and a null name get the same answer. The error parameter is left out here, so
    // it has to be optional.
    EXPECT_HR(E_POINTER, kit::com::late_get(nullptr, L"Value", result));
    EXPECT_HR(E_POINTER, kit::com::late_get(callee.get(), nullptr, result));
    ComPtr<IDispatch> object;
    callee->answer = [](DISPPARAMS*, VARIANT* r, EXCEPINFO*) { return answer_text(r, L"not an object"); };
    // The call itself succeeds, but a text result offers no object to ask for IDispatch, so the
    // failure comes from the conversion afterwards.
    EXPECT_HR(E_NOINTERFACE, kit::com::late_get_object(callee.get(), L"Value", object));
}
