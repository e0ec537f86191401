// LateBoundDispatch as a late-bound caller reaches it, with the DISPPARAMS written out
// (arguments last first, named ones before the positional ones).
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/testing/hresult.h"
#include "test_objects.h"

using kit::com::Bstr;
using kit::com::ComObject;
using kit::com::ComPtr;
using kit::com::Variant;

namespace {

// Automation marks an omitted optional argument with this error value, which keeps the argument's
// place in the list. Echo shows such a place as "-".
Variant missing_arg() {
    Variant v;
    V_VT(v.ptr()) = VT_ERROR;
    V_ERROR(v.ptr()) = DISP_E_PARAMNOTFOUND;
    return v;
}

// Values that by-reference arguments point at; they outlive every call of the table.
Bstr g_text_owner(L"by ref");
// A by-reference string argument needs the address of a BSTR variable, so the pointer is kept here
// as well. It is borrowed: g_text_owner frees the string, and it must stay defined above this line
// to be initialised first.
BSTR g_text_behind = g_text_owner.get();
// Built by a lambda because the type and the value are set by separate statements. A VT_I4 owns
// nothing, so no clearing is needed at exit.
VARIANT g_variant_behind = [] {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_I4;
    V_I4(&v) = 5;
    return v;
}();

Variant by_ref_text() {
    Variant v;
    V_VT(v.ptr()) = VT_BYREF | VT_BSTR;
    V_BSTRREF(v.ptr()) = &g_text_behind;
    return v;
}
// The reference leads to a whole VARIANT, so the callee has to look one level deeper to find the
// 5.
Variant by_ref_variant() {
    Variant v;
    V_VT(v.ptr()) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(v.ptr()) = &g_variant_behind;
    return v;
}

// These must match the DISPIDs that CLate answers to; the test of names below confirms 1 for Echo.
constexpr DISPID kEcho = 1, kLevel = 2, kItem = 3, kFail = 4, kThrow = 5;
constexpr WORD kGet = DISPATCH_PROPERTYGET, kMethod = DISPATCH_METHOD, kPut = DISPATCH_PROPERTYPUT;
// Serves two purposes: in a count it means that the real vector size is used, and in arg_err it is
// the starting value that must survive when Invoke reports no argument.
constexpr UINT kAsGiven = ~0u;
// Negative as an HRESULT, so the failure row expects its decimal form, -2147220991, at the end of
// the description.
const HRESULT kOwnCode = static_cast<HRESULT>(0x80040201);

// One call and its expected outcome. The defaults let a successful row stop after its result. An
// empty result is not compared, and scode and description count only when hr is DISP_E_EXCEPTION.
struct Case {
    const char* what;
    DISPID id;
    WORD flags;
    std::vector<Variant> rgvarg;  // as in DISPPARAMS: named first, then positional last first
    std::vector<DISPID> named;
    HRESULT hr;
    std::optional<std::wstring> result = std::nullopt;  // the result as text
    HRESULT scode = S_OK;                                // EXCEPINFO's, for DISP_E_EXCEPTION
    std::wstring description = L"";
    UINT arg_err = kAsGiven;  // *puArgErr after the call; kAsGiven: left alone
    UINT cArgs = kAsGiven;    // overrides of the counts, for malformed DISPPARAMS
    UINT cNamedArgs = kAsGiven;
    bool null_args = false;
};

}  // namespace

// Named values come first in rgvarg and pair up with the named DISPIDs by index. With {"third",
// "a"} and named {2}, "third" goes to position 2, "a" is the one positional argument and takes
// position 0, and position 1 stays omitted, giving "a|-|third". A bad name is reported by its
// index in rgvarg: named {0, 3} fails at the second entry, so arg_err is 1. Surplus arguments are
// accepted only when they are marked as missing.
TEST(LateBoundDispatch, AnswersCallsAsAVbCallerMakesThem) {
    ComPtr<IDispatch> object;
    ASSERT_HR(S_OK, ComObject<kit_test::CLate>::create(IID_IDispatch, object.put_void()));

    // In order, on one object: the puts are read back by the rows after them.
    const Case cases[] = {
        {"positional arguments", kEcho, kMethod, {Variant(L"c"), Variant(2L), Variant(L"a")}, {}, S_OK, L"a|2|c"},
        {"a missing argument", kEcho, kMethod, {Variant(L"c"), missing_arg(), Variant(L"a")}, {}, S_OK, L"a|-|c"},
        {"omitted trailing arguments", kEcho, kMethod, {Variant(L"a")}, {}, S_OK, L"a|-|-"},
        {"a named argument", kEcho, kMethod, {Variant(L"third"), Variant(L"a")}, {2}, S_OK, L"a|-|third"},
        {"named arguments only", kEcho, kMethod, {Variant(L"b"), Variant(L"a")}, {1, 0}, S_OK, L"a|b|-"},
        {"by-reference arguments", kEcho, kMethod, {by_ref_variant(), by_ref_text()}, {}, S_OK, L"by ref|5|-"},
        {"a method read as a property", kEcho, kGet, {Variant(L"x")}, {}, S_OK, L"x|-|-"},
        {"a put with its value named", kLevel, kPut, {Variant(7L)}, {DISPID_PROPERTYPUT}, S_OK},
        {"the put read back", kLevel, kGet | kMethod, {}, {}, S_OK, L"7"},
        {"a put with its value positional", kLevel, DISPATCH_PROPERTYPUTREF, {Variant(8L)}, {}, S_OK},
        {"that put read back", kLevel, kGet, {}, {}, S_OK, L"8"},
        {"an indexed put", kItem, kPut, {Variant(L"four"), Variant(4L)}, {DISPID_PROPERTYPUT}, S_OK},
        {"the indexed get", kItem, kGet, {Variant(4L)}, {}, S_OK, L"four"},
        {"an indexed put by name", kItem, kPut, {Variant(L"five"), Variant(5L)}, {DISPID_PROPERTYPUT, 0}, S_OK},
        {"its get by name", kItem, kGet, {Variant(5L)}, {0}, S_OK, L"five"},
        {"a value that does not convert", kLevel, kPut, {Variant(L"high")}, {DISPID_PROPERTYPUT},
         DISP_E_TYPEMISMATCH},
        {"a put without a value", kLevel, kPut, {}, {}, DISP_E_PARAMNOTOPTIONAL},
        {"an unknown member", 99, kMethod, {}, {}, DISP_E_MEMBERNOTFOUND},
        {"a put of a method", kEcho, kPut, {Variant(1L)}, {DISPID_PROPERTYPUT}, DISP_E_MEMBERNOTFOUND},
        {"a failure", kFail, kMethod, {Variant(kOwnCode)}, {}, DISP_E_EXCEPTION, std::nullopt, kOwnCode,
         L"failed " + std::to_wstring(kOwnCode)},
        {"out of memory inside", kThrow, kMethod, {Variant(1L)}, {}, DISP_E_EXCEPTION, std::nullopt, E_OUTOFMEMORY,
         L"KitLate.Throw failed"},
        {"another exception inside", kThrow, kMethod, {Variant(2L)}, {}, DISP_E_EXCEPTION, std::nullopt,
         E_UNEXPECTED, L"KitLate.Throw failed"},
        // Malformed calls are refused before the object sees them.
        {"more named than arguments", kEcho, kMethod, {Variant(L"a")}, {0, 1}, DISP_E_BADPARAMCOUNT,
         std::nullopt, S_OK, L"", kAsGiven, kAsGiven, 2},
        {"more arguments than declared", kEcho, kMethod,
         {Variant(4L), Variant(3L), Variant(2L), Variant(1L)}, {}, DISP_E_BADPARAMCOUNT},
        {"omitted arguments past the declared ones", kEcho, kMethod,
         {missing_arg(), missing_arg(), Variant(L"c"), Variant(L"b"), Variant(L"a")}, {}, S_OK, L"a|b|c"},
        {"an argument to a property without any", kLevel, kGet, {Variant(1L)}, {}, DISP_E_BADPARAMCOUNT},
        {"a huge named DISPID", kEcho, kMethod, {Variant(L"x"), Variant(L"a")}, {0x7FFFFFFF},
         DISP_E_PARAMNOTFOUND, std::nullopt, S_OK, L"", 0},
        {"a named DISPID past the last parameter", kEcho, kMethod, {Variant(L"a"), Variant(L"x")}, {0, 3},
         DISP_E_PARAMNOTFOUND, std::nullopt, S_OK, L"", 1},
        {"a negative named DISPID", kEcho, kMethod, {Variant(L"x")}, {-7}, DISP_E_PARAMNOTFOUND, std::nullopt,
         S_OK, L"", 0},
        {"a put's value named in a method call", kEcho, kMethod, {Variant(L"x")}, {DISPID_PROPERTYPUT},
         DISP_E_PARAMNOTFOUND, std::nullopt, S_OK, L"", 0},
        {"arguments counted but not given", kEcho, kMethod, {}, {}, E_INVALIDARG, std::nullopt, S_OK, L"",
         kAsGiven, 1, kAsGiven, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<VARIANT> args;
        // Copies the VARIANT structs without duplicating what they own. The row's Variants stay
        // the owners, so args must not be cleared.
        for (const auto& a : c.rgvarg) args.push_back(a.get());
        // DISPPARAMS takes a pointer to non-const DISPIDs, while the row is const.
        std::vector<DISPID> named = c.named;
        // Empty lists are passed as null, and the row that counts one argument but has none relies
        // on this. The overrides change the counts alone, so a count can disagree with the array
        // behind it.
        DISPPARAMS params = {args.empty() || c.null_args ? nullptr : args.data(),
                             named.empty() ? nullptr : named.data(),
                             c.cArgs != kAsGiven ? c.cArgs : static_cast<UINT>(args.size()),
                             c.cNamedArgs != kAsGiven ? c.cNamedArgs : static_cast<UINT>(named.size())};
        VARIANT result;
        V_VT(&result) = VT_I4;  // an uninitialised result slot: Invoke must not free it
        EXCEPINFO excep;
        // Filled with garbage so that a field Invoke forgets to set cannot pass for null or zero.
        std::memset(&excep, 0xAB, sizeof excep);
        UINT arg_err = kAsGiven;
        EXPECT_HR(c.hr, object->Invoke(c.id, IID_NULL, LOCALE_USER_DEFAULT, c.flags, &params, &result, &excep,
                                       &arg_err));
        // Adopting is right after failures too: the slot then holds either what Invoke stored or
        // the VT_I4 set above, which owns nothing.
        Variant got = Variant::adopt(result);
        if (c.result) {
            EXPECT_EQ(got.as_string(), c.result);
        }
        // For other results the structure may still hold the fill pattern, so its strings must not
        // be touched outside this branch.
        if (c.hr == DISP_E_EXCEPTION) {
            EXPECT_HR(c.scode, excep.scode);
            EXPECT_EQ(Bstr::adopt(excep.bstrDescription).str(), c.description);
            EXPECT_EQ(Bstr::adopt(excep.bstrSource).str(), L"KitLate");
            // The temporary exists only to free the string. Invoke must have set this field even
            // without a help file, or the fill pattern would be freed as a pointer.
            Bstr::adopt(excep.bstrHelpFile);
        }
        // Rows without an arg_err also check something here: the variable must be left alone, even
        // for the value that does not convert.
        EXPECT_EQ(arg_err, c.arg_err);
    }
}

TEST(LateBoundDispatch, TypeInformationAndNames) {
    ComPtr<IDispatch> object;
    ASSERT_HR(S_OK, ComObject<kit_test::CLate>::create(IID_IDispatch, object.put_void()));
    UINT count = 0;
    EXPECT_HR(S_OK, object->GetTypeInfoCount(&count));
    EXPECT_EQ(count, 1u);
    // The first name is the member and the rest are its parameters. The casts are needed because
    // the interface takes non-const strings.
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"Echo"), const_cast<LPOLESTR>(L"third")};
    DISPID ids[2] = {};
    EXPECT_HR(S_OK, object->GetIDsOfNames(IID_NULL, names, 2, 0, ids));
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 2);  // a named argument's DISPID is its position
}
