/*
 * Checks the helpers that take protocol lines apart and put them together. SplitMessage separates
 * an optional request id, the head and the untouched rest; SplitWords and TakeWords then work on
 * such text, and the list functions on comma-separated values. They differ in how they treat
 * blanks and empty entries, which is what most rows pin down.
 */
#include "sim/client/protocol/line.h"

#include <gtest/gtest.h>

namespace tolvo {
namespace {

// One line and its expected parts; id, head and rest are not looked at when splits is false.
struct SplitCase {
    const wchar_t* line;
    bool splits;
    const wchar_t* id;
    const wchar_t* head;
    const wchar_t* rest;
};

// An id needs a blank behind it: "#1 " splits with an empty head, while "#00000001" alone does not
// split. Without an id, a single word is enough.
TEST(Line, SplitMessageFollowsTheControlsGrammar) {
    const SplitCase cases[] = {
        {L"GET TOLVOVERSION", true, L"", L"GET", L"TOLVOVERSION"},
        {L"#00000001 GET TOLVOVERSION", true, L"#00000001", L"GET", L"TOLVOVERSION"},
        // An own id behind the request id leaves two blanks: they are skipped.
        {L"#00000005  GET AUTH_CONTACTS_PROFILES", true, L"#00000005", L"GET", L"AUTH_CONTACTS_PROFILES"},
        {L"#00000002 PING", true, L"#00000002", L"PING", L""},
        {L"PONG", true, L"", L"PONG", L""},
        {L"CHATMESSAGE c1  two  blanks ", true, L"", L"CHATMESSAGE", L"c1  two  blanks "},
        {L"#1 ", true, L"#1", L"", L""},
        {L"#00000001", false, L"", L"", L""},
        {L"", false, L"", L"", L""},
        // A blank before "#" makes the id part of the head.
        {L" #1 PING", true, L"", L"#1", L"PING"},
    };
    for (const auto& c : cases) {
        const auto split = SplitMessage(c.line);
        ASSERT_EQ(c.splits, split.has_value()) << "line '" << testing::PrintToString(std::wstring(c.line)) << "'";
        if (!split) continue;
        EXPECT_EQ(c.id, split->id) << testing::PrintToString(std::wstring(c.line));
        EXPECT_EQ(c.head, split->head) << testing::PrintToString(std::wstring(c.line));
        EXPECT_EQ(c.rest, split->rest) << testing::PrintToString(std::wstring(c.line));
    }
}

// Blanks are not merged, so n blanks give n + 1 words, and empty text gives one empty word.
TEST(Line, WordsSplitAtEverySingleBlank) {
    using Words = std::vector<std::wstring>;
    EXPECT_EQ((Words{L"alice", L"CITY", L"New", L"York"}), SplitWords(L"alice CITY New York"));
    EXPECT_EQ((Words{L"a", L"", L"b"}), SplitWords(L"a  b"));
    EXPECT_EQ((Words{L"", L"a", L""}), SplitWords(L" a "));
    EXPECT_EQ((Words{L""}), SplitWords(L""));
}

TEST(Line, TakeWordsKeepsTheRestAsItIs) {
    auto taken = TakeWords(L"c1001 Hello  there ", 1);
    ASSERT_TRUE(taken);
    EXPECT_EQ(std::vector<std::wstring>{L"c1001"}, taken->words);
    EXPECT_EQ(L"Hello  there ", taken->rest);

    // Exactly three words leave an empty rest; one word too few gives no result at all.
    taken = TakeWords(L"CHAT c1 TOPIC", 3);
    ASSERT_TRUE(taken);
    EXPECT_EQ(L"", taken->rest);
    EXPECT_FALSE(TakeWords(L"CHAT c1", 3));
}

TEST(Line, HandleListsAreTrimmedAndJoinedWithCommasOnly) {
    using Words = std::vector<std::wstring>;
    // The blank entry after the last comma is dropped, so this gives three handles.
    EXPECT_EQ((Words{L"alice", L"bob", L"+4930123"}), SplitHandleList(L"alice, bob ,+4930123, "));
    EXPECT_TRUE(SplitHandleList(L"").empty());
    EXPECT_EQ(L"a,b", JoinList({L"a", L"b"}));
    // Unlike SplitHandleList, SplitList keeps an empty entry in the middle, yet empty text gives
    // no entries.
    EXPECT_EQ((Words{L"a", L"", L"b"}), SplitList(L"a,,b"));
    EXPECT_TRUE(SplitList(L"").empty());
}

TEST(Line, ReplyStartsWithTheIdAsReceived) {
    EXPECT_EQ(L"#0000000F PONG", ReplyLine(L"#0000000F", L"PONG"));
}

}  // namespace
}  // namespace tolvo
