// How the options' stored texts read.
#include <gtest/gtest.h>

#include "emailcomponent/core/option_values.h"

namespace {

// Checks two helpers that work on text alone. ParseDecimal skips leading white space, reads a sign
// and digits and stops at the first other character, giving 0 without digits; FillSignature
// replaces each %h and keeps the rest.
TEST(OptionValues, DecimalPrefixReadsAsTheCLibraryReadsIt) {
    const struct {
        const wchar_t* text;
        long expected;
    } cases[] = {{L"49", 49}, {L" 44abc", 44}, {L"", 0}, {L"abc", 0}, {L"-7", -7}, {L"+1", 1}, {L"\t 33 1", 33}};
    for (const auto& c : cases) EXPECT_EQ(tec::ParseDecimal(c.text), c.expected) << "text \"" << c.text << "\"";
}

TEST(OptionValues, SignatureGetsTheHandleInEveryPlace) {
    EXPECT_EQ(tec::FillSignature(L"http://x/%h?u=%h", L"alice"), L"http://x/alice?u=alice");
    EXPECT_EQ(tec::FillSignature(L"no handle", L"alice"), L"no handle");
    EXPECT_EQ(tec::FillSignature(L"%h", L""), L"");
}

}  // namespace
