/*
 * Checks the owning wrappers for BSTR, VARIANT and SAFEARRAY against the raw Automation macros and
 * calls, so a wrapper's view of a value is compared with the platform's. Values go in through
 * constructors or hand-set fields and come out through converting getters that return an empty
 * optional when no conversion exists. Ownership moves through adopt, detach and detach_to, and the
 * tests pair these so that each string, array or reference ends with one owner. The conversion and
 * date tests run a table of rows through one loop.
 */
#include <gtest/gtest.h>

#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/safearray.h"
#include "kit/com/variant.h"
#include "kit/testing/hresult.h"
#include "test_objects.h"

using kit::com::Bstr;
using kit::com::ComObject;
using kit::com::ComPtr;
using kit::com::SafeArray;
using kit::com::Variant;
using kit_test::CCounter;

TEST(Bstr, OwnsAndConvertsText) {
    Bstr empty;
    EXPECT_EQ(empty.str(), L"");
    EXPECT_EQ(kit::com::to_wstring(nullptr), L"");

    // The length must be given: a view built from the pointer alone would stop at the first zero
    // and hold one character instead of three.
    Bstr text(std::wstring_view(L"a\0b", 3));  // inner zeros are part of a BSTR
    EXPECT_EQ(text.length(), 3u);
    EXPECT_EQ(text.str(), std::wstring(L"a\0b", 3));

    Bstr copy = text;
    // A copy needs its own buffer, since both owners free theirs.
    EXPECT_NE(copy.get(), text.get());
    EXPECT_EQ(copy.str(), text.str());

    // After detach the raw pointer has no owner until adopt takes it, so nothing that can return
    // early belongs between the two.
    BSTR raw = text.detach();
    EXPECT_FALSE(text);
    Bstr adopted = Bstr::adopt(raw);
    EXPECT_EQ(adopted.get(), raw);

    BSTR out = nullptr;
    EXPECT_HR(S_OK, kit::com::copy_to(L"x", &out));
    Bstr owner = Bstr::adopt(out);
    EXPECT_EQ(owner.str(), L"x");
    EXPECT_HR(E_POINTER, kit::com::copy_to(L"x", nullptr));
}

namespace {

// Stores only the address, so the target must outlive the Variant and whoever made the target
// still has to free it.
Variant by_reference(VARTYPE vt, void* target) {
    Variant v;
    V_VT(v.ptr()) = static_cast<VARTYPE>(VT_BYREF | vt);
    V_BYREF(v.ptr()) = target;
    return v;
}

}  // namespace

TEST(Variant, ConvertsTheSuitesTypes) {
    // Declared before the table because its rows keep the addresses of these three variables. Only
    // the string owns memory.
    BSTR text_behind = SysAllocString(L"12");
    long number_behind = -3;
    VARIANT variant_behind;
    VariantInit(&variant_behind);
    V_VT(&variant_behind) = VT_R8;
    V_R8(&variant_behind) = 2.5;
    // An empty optional in a row means that the conversion must fail, not that it goes unchecked.
    struct Case {
        const char* what;
        Variant value;
        VARTYPE vt;
        std::optional<std::wstring> text;
        std::optional<long> number;
        std::optional<double> real;
    };
    // Two rows together pin down the rounding: 1.5 becomes 2, and the 2.5 behind a reference
    // becomes 2 as well, where rounding halves up would give 3.
    const Case cases[] = {
        {"text", Variant(L"42"), VT_BSTR, L"42", 42, 42.0},
        {"long", Variant(7L), VT_I4, L"7", 7, 7.0},
        {"short", Variant(static_cast<short>(-2)), VT_I2, L"-2", -2, -2.0},
        {"unsigned long", Variant(40000UL), VT_UI4, L"40000", 40000, 4e4},
        {"double", Variant(1.5), VT_R8, L"1.5", 2, 1.5},  // to long rounds half to even
        {"bool", Variant(true), VT_BOOL, L"-1", -1, -1.0},  // no VARIANT_ALPHABOOL: the number
        {"empty", Variant(), VT_EMPTY, L"", 0, 0.0},
        {"not a number", Variant(L"abc"), VT_BSTR, L"abc", std::nullopt, std::nullopt},
        {"null text", Variant(static_cast<const wchar_t*>(nullptr)), VT_BSTR, L"", std::nullopt, std::nullopt},
        {"text by reference", by_reference(VT_BSTR, &text_behind), VT_BYREF | VT_BSTR, L"12", 12, 12.0},
        {"long by reference", by_reference(VT_I4, &number_behind), VT_BYREF | VT_I4, L"-3", -3, -3.0},
        {"variant by reference", by_reference(VT_VARIANT, &variant_behind), VT_BYREF | VT_VARIANT, L"2.5", 2, 2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value.vt(), c.vt);
        EXPECT_EQ(c.value.as_string(), c.text);
        EXPECT_EQ(c.value.as_long(), c.number);
        EXPECT_EQ(c.value.as_double(), c.real);
    }
    EXPECT_EQ(Variant(7L).as_short(), std::optional<short>(7));
    // 70000 is above the short maximum of 32767 and must be refused; plain truncation would give
    // 4464.
    EXPECT_EQ(Variant(70000L).as_short(), std::nullopt);
    // Too large for a signed 32-bit long, so this text cannot take a detour through as_long.
    EXPECT_EQ(Variant(L"4000000000").as_ulong(), std::optional<unsigned long>(4000000000UL));
    EXPECT_EQ(Variant(L"0").as_bool(), std::optional<bool>(false));
    SysFreeString(text_behind);
}

TEST(Variant, DatesAsOleAutomationCountsThem) {
    using kit::time::CivilTime;
    struct Case {
        CivilTime time;
        DATE date;
    };
    // Day 0 is 30 December 1899, so 1 January 1900 is day 2, and 6:00 adds 6/24 to make 2.25.
    // 23:59 is minute 1439 of 1440.
    const Case cases[] = {
        {{1899, 12, 30, 0, 0, 0}, 0.0},
        {{1900, 1, 1, 6, 0, 0}, 2.25},
        {{2026, 12, 26, 18, 0, 0}, 46382.75},
        {{2000, 2, 29, 23, 59, 0}, 36585.0 + 1439.0 / 1440.0},
        {{1899, 12, 29, 6, 0, 0}, -1.25},  // before day 0 the fraction still counts forward
        {{1800, 1, 1, 12, 0, 0}, -36522.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        Variant v = Variant::date(c.time);
        EXPECT_EQ(v.vt(), VT_DATE);
        // The fallback turns a missing date into an ordinary mismatch instead of an exception.
        EXPECT_DOUBLE_EQ(v.as_date().value_or(-99999), c.date);
        // The way back is compared exactly: 1439/1440 has no exact binary form, yet it must come
        // out as 23:59:00.
        EXPECT_EQ(Variant::date(c.date).as_civil_time(), std::optional<CivilTime>(c.time));
        // The platform reads the same day and time.
        SYSTEMTIME st{};
        ASSERT_TRUE(VariantTimeToSystemTime(c.date, &st));
        EXPECT_EQ(CivilTime({st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond}), c.time);
    }
    EXPECT_EQ(Variant(L"not a date").as_date(), std::nullopt);
}

TEST(Variant, DetachingIntoAnOutParameterNeitherReadsNorFreesWhatItHeld) {
    // A stale object pointer in an uninitialised out-VARIANT must not be released.
    struct Stale : IUnknown {
        // AddRef and Release both count upwards, so a balanced pair of calls would show as 2 and
        // could not pass for no call.
        STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
        STDMETHODIMP_(ULONG) AddRef() override { return ++calls; }
        STDMETHODIMP_(ULONG) Release() override { return ++calls; }
        ULONG calls = 0;
    } stale;
    VARIANT out;
    V_VT(&out) = VT_UNKNOWN;
    V_UNKNOWN(&out) = &stale;
    Variant value(L"new");
    EXPECT_HR(S_OK, value.detach_to(&out));
    EXPECT_EQ(stale.calls, 0u);
    EXPECT_EQ(Variant::adopt(out).as_string(), std::optional<std::wstring>(L"new"));
}

TEST(Variant, HoldsArrays) {
    Variant v(SafeArray::from_longs({3, -1, 7}));
    EXPECT_EQ(v.vt(), VT_ARRAY | VT_I4);
    ASSERT_TRUE(v.array());
    LONG index = 2;
    long element = 0;
    ASSERT_HR(S_OK, SafeArrayGetElement(v.array(), &index, &element));
    EXPECT_EQ(element, 7);
    // With VT_BYREF the VARIANT points at a SAFEARRAY* variable and not at the array itself, hence
    // this extra local.
    SAFEARRAY* behind = v.array();
    EXPECT_EQ(by_reference(VT_ARRAY | VT_I4, &behind).array(), v.array());
    EXPECT_EQ(Variant(7L).array(), nullptr);
    // A null array becomes an empty Variant, not an array type with a null pointer.
    EXPECT_EQ(Variant(SafeArray()).vt(), VT_EMPTY);
    Variant copy = v;  // a deep copy
    EXPECT_NE(copy.array(), v.array());
}

TEST(Variant, HoldsAReferenceToAnObjectAndDetachesIntoAnOutParameter) {
    ComPtr<IKitCounter> counter;
    ASSERT_HR(S_OK, ComObject<CCounter>::create(IID_IKitCounter, counter.put_void()));
    {
        Variant v(static_cast<IDispatch*>(counter.get()));
        EXPECT_EQ(v.vt(), VT_DISPATCH);
        VARIANT out;
        VariantInit(&out);
        EXPECT_HR(S_OK, v.detach_to(&out));
        EXPECT_EQ(v.vt(), VT_EMPTY);
        Variant owner = Variant::adopt(out);
        // adopt has to empty its source, or out and owner would both stand for the same reference.
        EXPECT_EQ(V_VT(&out), VT_EMPTY);
    }
    // Only our reference is left.
    EXPECT_EQ(counter->AddRef(), 2u);
    // Undoes the probing AddRef above, so that counter's destructor drops the last reference.
    EXPECT_EQ(counter->Release(), 1u);
}

TEST(SafeArray, MakesVectorsOfLongsAndStrings) {
    SafeArray longs = SafeArray::from_longs({3, -1, 7});
    ASSERT_TRUE(longs);
    LONG index = 1;
    long number = 0;
    ASSERT_HR(S_OK, SafeArrayGetElement(longs.get(), &index, &number));
    EXPECT_EQ(number, -1);

    SafeArray strings = SafeArray::from_strings({L"a", L"bc"});
    BSTR element = nullptr;
    ASSERT_HR(S_OK, SafeArrayGetElement(strings.get(), &index, &element));
    // SafeArrayGetElement returns a copy of the string that the caller must free, which the
    // adopting temporary does.
    EXPECT_EQ(Bstr::adopt(element).str(), L"bc");
    LONG upper = -1;
    // Dimensions count from 1 and the bound is the last index, so two strings give 1.
    EXPECT_HR(S_OK, SafeArrayGetUBound(strings.get(), 1, &upper));
    EXPECT_EQ(upper, 1);
    // An empty list still makes an array, as distinct from a default SafeArray, which holds none.
    EXPECT_TRUE(SafeArray::from_strings({}));
}
