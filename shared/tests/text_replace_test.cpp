/*
 * Checks literal text replacement and blank trimming against small tables and direct calls,
 * including empty and unmatched input.
 */
#include <gtest/gtest.h>

#include "shared/runtime/text_replace.h"

namespace {

// An empty search text changes nothing. In the last row only "quot;" is replaced, so the "&"
// before it stays.
TEST(TextReplace, ReplacesEveryOccurrenceLeftToRight) {
    struct Case {
        const wchar_t *text, *what, *with, *expected;
    } cases[] = {
        {L"a %s b %s", L"%s", L"Outlook", L"a Outlook b Outlook"},
        {L"aaa", L"a", L"aa", L"aaaaaa"},  // the replacement is not searched again
        {L"abc", L"", L"x", L"abc"},
        {L"abc", L"x", L"y", L"abc"},
        {L"quot;Hi&quot;", L"quot;", L"\"", L"\"Hi&\""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, shared::replace_all(c.text, c.what, c.with)) << c.text;
}

// Only spaces count as blanks here; a leading tab is kept.
TEST(TextReplace, TrimRemovesBlanksOnly) {
    EXPECT_EQ(L"abc", shared::trim_blanks(L"  abc "));
    EXPECT_EQ(L"\tabc", shared::trim_blanks(L"\tabc"));
    EXPECT_EQ(L"", shared::trim_blanks(L"   "));
}

}  // namespace
