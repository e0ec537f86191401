// Registry round trips in the test prefix's HKCU, under a key of the test's own.
#include <gtest/gtest.h>

#include "kit/win/registry.h"
#include "shared/registry/registry_values.h"
#include "shared/registry/simple_reg.h"
#include "shared/runtime/fault.h"
#include "shared/tests/test_key.h"

namespace {

using kit::com::Variant;
using shared::cSimpleReg;

// Values go through cSimpleReg on one side and straight through the Win32 calls on the other, so a
// test can check the stored type, or plant a type that WriteValue does not produce, without
// relying on the class under test.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        key_ = shared_testing::test_registry_key();
        kit::win::delete_tree(HKEY_CURRENT_USER, key_);
        reg.RegRoot = shared::kHkeyCurrentUser;
        // The trailing backslash is part of the path here, while the raw helpers below name the
        // same key without it.
        reg.RegPath = key_ + L"\\Outlook\\";
    }
    void TearDown() override { kit::win::delete_tree(HKEY_CURRENT_USER, key_); }

    // REG_NONE stands for a missing key as well as a missing value, so a test can use it to assert
    // that nothing was written.
    DWORD stored_type(const std::wstring& name) {
        auto key = kit::win::open_key(HKEY_CURRENT_USER, key_ + L"\\Outlook");
        DWORD type = 0;
        if (!key || RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS)
            return REG_NONE;
        return type;
    }
    // The size is in bytes and, for text, includes the terminator. A failed ASSERT leaves only
    // this helper; the calling test goes on.
    void set_raw(const std::wstring& name, DWORD type, const void* data, DWORD size) {
        auto key = kit::win::create_key(HKEY_CURRENT_USER, key_ + L"\\Outlook");
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key.get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size));
    }

    std::wstring key_;
    cSimpleReg reg;
};

// Sets the type tag directly on a fresh, empty variant, which holds nothing that would have to be
// freed first.
Variant null_value() {
    Variant v;
    V_VT(v.ptr()) = VT_NULL;
    return v;
}

// Text stays text even when it looks like a number, so "0042" keeps its zeros, but outer blanks
// are lost. Other kinds become a DWORD: true is stored as -1, the integer value of a COM true, and
// an empty variant as 0.
TEST_F(RegistryTest, WrittenValuesReadBackWithTheirKind) {
    struct Case {
        const wchar_t* name;
        Variant written;
        DWORD type;
        Variant read;
    } cases[] = {
        {L"Digits", Variant(L"0042"), REG_SZ, Variant(L"0042")},
        {L"LongDigits", Variant(L"123456789012345678901234"), REG_SZ, Variant(L"123456789012345678901234")},
        {L"Blanks", Variant(L"  abc "), REG_SZ, Variant(L"abc")},
        {L"Number", Variant(12L), REG_DWORD, Variant(12L)},
        {L"Negative", Variant(-5L), REG_DWORD, Variant(-5L)},
        {L"True", Variant(true), REG_DWORD, Variant(-1L)},
        {L"False", Variant(false), REG_DWORD, Variant(0L)},
        {L"Empty", Variant(), REG_DWORD, Variant(0L)},
    };
    for (const Case& c : cases) {
        reg.WriteValue(c.name, c.written);
        EXPECT_EQ(c.type, stored_type(c.name)) << c.name;
        // The default differs from each expected value, so a value that was not stored shows up as
        // a mismatch.
        Variant got = reg.ReadValue(c.name, Variant(L"default"));
        EXPECT_EQ(c.read.vt(), got.vt()) << c.name;
        // The kinds were compared above; comparing as text then lets one line serve both strings
        // and numbers.
        EXPECT_EQ(*c.read.as_string(), *got.as_string()) << c.name;
    }
}

// The key is created before the value is converted, so a failed conversion leaves the key in place
// but no value in it.
TEST_F(RegistryTest, ValuesWithoutIntegerConversionRaiseAfterCreatingTheKey) {
    EXPECT_THROW(reg.WriteValue(L"Null", null_value()), shared::Fault);
    EXPECT_TRUE(modAPI::fncRegKeyExists(reg.RegRoot, reg.RegPath));
    EXPECT_EQ(static_cast<DWORD>(REG_NONE), stored_type(L"Null"));
    Variant big;
    V_VT(big.ptr()) = VT_R8;
    // 1e12 is far above 2147483647, the largest 32-bit signed integer, so the conversion
    // overflows.
    V_R8(big.ptr()) = 1e12;
    EXPECT_THROW(reg.WriteValue(L"Big", big), shared::Fault);
}

TEST_F(RegistryTest, MissingOrForeignValuesGiveTheDefault) {
    // The array holds six characters, a, b, NUL, c, d and the closing NUL, and sizeof stores them
    // all. Reading stops at the first NUL, which gives "ab".
    const wchar_t middle_nul[] = L"ab\0cd";
    set_raw(L"MiddleNul", REG_SZ, middle_nul, sizeof(middle_nul));
    const wchar_t expand[] = L"%TEMP%";
    set_raw(L"Expand", REG_EXPAND_SZ, expand, sizeof(expand));
    const BYTE binary[] = {1, 2, 3};
    set_raw(L"Binary", REG_BINARY, binary, sizeof(binary));
    reg.WriteValue(L"Zero", Variant(0L));
    reg.WriteValue(L"EmptyText", Variant(L""));

    EXPECT_EQ(L"ab", *reg.ReadValue(L"MiddleNul").as_string());
    EXPECT_EQ(L"d", *reg.ReadValue(L"Expand", Variant(L"d")).as_string());
    EXPECT_EQ(L"d", *reg.ReadValue(L"Binary", Variant(L"d")).as_string());
    EXPECT_EQ(L"d", *reg.ReadValue(L"Missing", Variant(L"d")).as_string());
    // An empty text counts as missing and gives the default, whereas the stored number 0 below is
    // a real value and is kept.
    EXPECT_EQ(L"d", *reg.ReadValue(L"EmptyText", Variant(L"d")).as_string());
    Variant zero = reg.ReadValue(L"Zero", Variant(L"d"));
    EXPECT_EQ(VT_I4, zero.vt());
    EXPECT_EQ(0, *zero.as_long());
    // Without a default, a missing value is the omitted-argument marker.
    Variant none = reg.ReadValue(L"Missing");
    EXPECT_EQ(VT_ERROR, none.vt());
    // fncRegRead gives a string variant for the binary value, where ReadValue above replaced it
    // with the default.
    EXPECT_EQ(VT_BSTR, modAPI::fncRegRead(reg.RegRoot, reg.RegPath, L"Binary").vt());
}

// One object writes without the backslash and the other reads with it; the value is found only if
// both paths lead to one key.
TEST_F(RegistryTest, PathsWithAndWithoutTrailingBackslashNameTheSameKey) {
    cSimpleReg other;
    other.RegPath = key_ + L"\\Outlook";
    other.WriteValue(L"Shared", Variant(L"x"));
    EXPECT_EQ(L"x", *reg.ReadValue(L"Shared").as_string());
    EXPECT_FALSE(modAPI::fncRegKeyExists(shared::kHkeyCurrentUser, key_ + L"\\Nowhere"));
}

// Checks the starting values before anything sets them; code that sets only RegPath, as the folder
// tests do, depends on this root.
TEST_F(RegistryTest, ANewObjectNamesTheWebKeyOfTheCurrentUser) {
    cSimpleReg fresh;
    EXPECT_EQ(shared::kHkeyCurrentUser, fresh.RegRoot);
    EXPECT_EQ(L"Software\\Tolvo\\Toolbars\\Web\\", fresh.RegPath);
    EXPECT_EQ(HKEY_CURRENT_USER, shared::root_key(fresh.RegRoot));
    EXPECT_EQ(HKEY_LOCAL_MACHINE, shared::root_key(shared::kHkeyLocalMachine));
}

}  // namespace
