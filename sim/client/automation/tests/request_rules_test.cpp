// Checks on texts that go into the library's lines, and the texts built from replies.
#include <gtest/gtest.h>

#include <string>

#include "sim/client/automation/converter_texts.h"
#include "sim/client/automation/request_rules.h"

using namespace tolvo4com;

namespace {

TEST(RequestRules, HandleWords) {
    // The limit is 64 characters, so 65 is the first length refused. Blanks, commas and semicolons
    // would split a handle in a line or list, and a line break would begin a new line. The NUL row
    // passes its length, because the literal would otherwise end at bo.
    struct Row {
        std::wstring handle;
        bool ok;
    } rows[] = {
        {L"alice.smith", true},          {L"+4930123456", true},       {L"a", true},
        {std::wstring(64, L'x'), true},  {std::wstring(65, L'x'), false}, {L"", false},
        {L"bob jones", false},           {L"bob,carol", false},        {L"bob;carol", false},
        {L"bob\r\nSIM QUIT", false},     {L"bob\tx", false},           {std::wstring(L"bo\0b", 4), false},
    };
    // The size is printed instead of the handle, since some rows contain control characters.
    for (const auto& row : rows) EXPECT_EQ(row.ok, IsHandleWord(row.handle)) << row.handle.size();
}

TEST(RequestRules, LineTexts) {
    // Free text may contain separators and line breaks, which a handle may not; only NUL is
    // refused here.
    EXPECT_TRUE(IsLineText(L"Hello, world; line\r\nnext"));
    EXPECT_TRUE(IsLineText(L""));
    EXPECT_FALSE(IsLineText(std::wstring(L"a\0b", 3)));
}

TEST(RequestRules, CommandReplies) {
    EXPECT_EQ(L"#10004 USERS alice.smith,karl.weber", CommandReplyText(10004, {L"USERS", L"alice.smith,karl.weber"}));
    // With an empty rest, no blank follows the head.
    EXPECT_EQ(L"#0 OK", CommandReplyText(0, {L"OK", L""}));
    EXPECT_EQ(L"#-3 USERS", CommandReplyText(-3, {L"USERS", L""}));

    // The blank at the end of the expected text makes USERS a whole word: USERSX fails, while
    // USERS with nothing after it still passes. An empty expectation accepts any reply, even
    // ERROR.
    EXPECT_TRUE(ReplyMeetsExpectation({L"USERS", L"a,b"}, L"USERS "));
    EXPECT_TRUE(ReplyMeetsExpectation({L"ERROR", L"2 unknown command"}, L""));
    EXPECT_FALSE(ReplyMeetsExpectation({L"ERROR", L"2 unknown command"}, L"USERS "));
    EXPECT_TRUE(ReplyMeetsExpectation({L"USERS", L""}, L"USERS ")) << "no users found is a good answer";
    EXPECT_FALSE(ReplyMeetsExpectation({L"USERSX", L""}, L"USERS "));
}

TEST(RequestRules, ClientErrors) {
    ClientError e = ParseClientError({L"ERROR", L"4 unknown object"});
    EXPECT_EQ(4, e.code);
    EXPECT_EQ(L"unknown object", e.text);
    // Without a leading number the code is 0 and the whole rest is the text.
    e = ParseClientError({L"ERROR", L"oops"});
    EXPECT_EQ(0, e.code);
    EXPECT_EQ(L"oops", e.text);
}

TEST(RequestRules, JoinedHandles) {
    EXPECT_EQ(L"alice.smith, bob.jones", JoinHandles({L"alice.smith", L"bob.jones"}));
    EXPECT_EQ(L"alice.smith", JoinHandles({L"alice.smith"}));
}

TEST(ConverterTexts, OnlineStatusAndRelationship) {
    const wchar_t* online[] = {L"Offline", L"Online", L"Away", L"Not Available", L"Do Not Disturb", L"TolvoOut",
                               L"TolvoMe"};
    // The position in the array is the status number, so the order of the texts matters; -1 and 7
    // lie just outside it.
    for (long i = 0; i < 7; ++i) EXPECT_EQ(online[i], OnlineStatusText(i));
    EXPECT_EQ(L"Unknown", OnlineStatusText(-1));
    EXPECT_EQ(L"Unknown", OnlineStatusText(7));
    EXPECT_EQ(L"Friend", RelationshipText(3));
    EXPECT_EQ(L"Contact requested", RelationshipText(2));
    EXPECT_EQ(L"Unknown", RelationshipText(4));
}

}  // namespace
