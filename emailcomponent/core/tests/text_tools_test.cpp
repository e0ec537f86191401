// Text replacement and version comparison, as the component's callers rely on them.
#include <gtest/gtest.h>

#include "emailcomponent/core/text_tools.h"

namespace {

struct ReplaceCase {
    const wchar_t* text;
    const wchar_t* search;
    const wchar_t* replacement;
    const wchar_t* expected;
};

TEST(ReplaceAll, EveryOccurrenceLeftToRightWithoutOverlap) {
    // In "aaa" the search "aa" matches at 0 and goes on at 2, where only "a" is left, giving "ba".
    // The "ABC" row pins that case matters.
    const ReplaceCase cases[] = {
        {L"a-b-c", L"-", L"+", L"a+b+c"},
        {L"tolvo:tolvo:alice", L"tolvo:", L"", L"alice"},
        {L"tolvo:", L"tolvo:", L"", L""},
        {L"aaa", L"aa", L"b", L"ba"},
        {L"ABC", L"b", L"x", L"ABC"},
        {L"%h and %h", L"%h", L"alice", L"alice and alice"},
        {L"x", L"y", L"z", L"x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tec::ReplaceAll(c.text, c.search, c.replacement), c.expected) << "text " << c.text;
}

TEST(ReplaceInPlace, EmptyTextOrSearchIsRefused) {
    std::wstring text;
    EXPECT_FALSE(tec::ReplaceInPlace(text, L"a", L"b"));
    text = L"abc";
    EXPECT_FALSE(tec::ReplaceInPlace(text, L"", L"b"));
    // True although "q" does not occur: the result says that the inputs were usable, not that the
    // text changed.
    EXPECT_TRUE(tec::ReplaceInPlace(text, L"q", L"b"));
    EXPECT_EQ(text, L"abc");
}

TEST(VersionAtLeast, ComparesPartByPart) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        bool expected;
    } cases[] = {
        {L"2.1.0.1", L"2.1.0.1", true},  {L"3.0.0.0", L"2.1.0.1", true},  {L"2.0.9.9", L"2.1.0.1", false},
        {L"2.1.0.2", L"2.1", false},     {L"", L"2.1.0.1", true},         {L"2.x.0.1", L"2.0.0.1", true},
        {L"5.1.0.100", L"2.1.0.1", true}, {L"1.0.0.0", L"2.1.0.1", false}, {L"2.0.0.5\r\n", L"2.0.0.1", false},
        {L"10.0", L"9.0", true},          {L"2  1", L"2.0.1", true},       {L"12345678901.1", L"0.1", true},
    };
    for (const auto& c : cases) EXPECT_EQ(tec::VersionAtLeast(c.a, c.b), c.expected) << "a " << c.a << " b " << c.b;
}

TEST(VersionAtLeast, SmsFromClientVersionTwoOneZeroOne) {
    EXPECT_TRUE(tec::ClientTakesSms(L"5.1.0.100"));
    EXPECT_TRUE(tec::ClientTakesSms(L"2.1.0.1"));
    EXPECT_TRUE(tec::ClientTakesSms(L""));
    EXPECT_FALSE(tec::ClientTakesSms(L"2.1.0.0"));
    EXPECT_FALSE(tec::ClientTakesSms(L"1.0.0.0"));
}

}  // namespace
