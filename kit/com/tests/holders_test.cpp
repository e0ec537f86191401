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

    Bstr text(std::wstring_view(L"a\0b", 3));  // inner zeros are part of a BSTR
    EXPECT_EQ(text.length(), 3u);
    EXPECT_EQ(text.str(), std::wstring(L"a\0b", 3));

    Bstr copy = text;
    EXPECT_NE(copy.get(), text.get());
    EXPECT_EQ(copy.str(), text.str());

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

TEST(Variant, ConvertsTheSuitesTypes) {
    struct Case {
        Variant value;
        VARTYPE vt;
        std::optional<std::wstring> text;
        std::optional<long> number;
    };
    const Case cases[] = {
        {Variant(L"42"), VT_BSTR, L"42", 42},
        {Variant(7L), VT_I4, L"7", 7},
        {Variant(true), VT_BOOL, L"-1", -1},  // no VARIANT_ALPHABOOL: the number
        {Variant(), VT_EMPTY, L"", 0},
        {Variant(L"abc"), VT_BSTR, L"abc", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.vt(), c.vt);
        EXPECT_EQ(c.value.as_string(), c.text);
        EXPECT_EQ(c.value.as_long(), c.number);
    }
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
        EXPECT_EQ(V_VT(&out), VT_EMPTY);
    }
    // Only our reference is left.
    EXPECT_EQ(counter->AddRef(), 2u);
    EXPECT_EQ(counter->Release(), 1u);
}

TEST(SafeArray, RoundTripsLongsAndStrings) {
    SafeArray longs = SafeArray::from_longs({3, -1, 7});
    EXPECT_EQ(SafeArray::to_longs(longs.get()), (std::vector<long>{3, -1, 7}));
    EXPECT_TRUE(SafeArray::to_longs(nullptr).empty());

    SafeArray strings = SafeArray::from_strings({L"a", L"bc"});
    LONG index = 1;
    BSTR element = nullptr;
    ASSERT_HR(S_OK, SafeArrayGetElement(strings.get(), &index, &element));
    EXPECT_EQ(Bstr::adopt(element).str(), L"bc");
    // Strings do not convert to numbers.
    EXPECT_TRUE(SafeArray::to_longs(strings.get()).empty());
}
