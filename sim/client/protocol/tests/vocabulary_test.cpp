/*
 * Pins the numbers and groupings that the word tables give, including what comes back for words or
 * numbers they do not hold. Each word in the first table goes through three lookups, since the
 * same word can carry a different number as user, online or call status.
 */
#include "sim/client/protocol/vocabulary.h"

#include <gtest/gtest.h>

namespace tolvo {
namespace {

TEST(Vocabulary, NumbersTheLibraryReports) {
    // INVISIBLE is 5 as a user status but 0 as an online status, and TOLVOME is 7 and 6. The
    // lower-case "online" row shows that matching is case-sensitive.
    const struct {
        const wchar_t* word;
        int user_status, online_status, call_status;
    } cases[] = {
        {L"UNKNOWN", -1, -1, -1},  {L"OFFLINE", 0, 0, -1},   {L"ONLINE", 1, 1, -1},
        {L"AWAY", 2, 2, -1},       {L"NA", 3, 3, -1},        {L"DND", 4, 4, -1},
        {L"INVISIBLE", 5, 0, -1},  {L"TOLVOOUT", -1, 5, -1}, {L"TOLVOME", 7, 6, -1},
        {L"ROUTING", -1, -1, 1},   {L"RINGING", -1, -1, 4},  {L"INPROGRESS", -1, -1, 5},
        {L"FINISHED", -1, -1, 7},  {L"CANCELLED", -1, -1, 11}, {L"VM_BUFFERING_GREETING", -1, -1, 14},
        {L"VM_FAILED", -1, -1, 20}, {L"REDIAL_PENDING", -1, -1, 24}, {L"online", -1, -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.user_status, UserStatusNumber(c.word)) << ::testing::PrintToString(std::wstring(c.word));
        EXPECT_EQ(c.online_status, OnlineStatusNumber(c.word)) << ::testing::PrintToString(std::wstring(c.word));
        EXPECT_EQ(c.call_status, CallStatusNumber(c.word)) << ::testing::PrintToString(std::wstring(c.word));
    }
    // 6 (logged out) has no status word.
    EXPECT_EQ(L"TOLVOME", UserStatusWord(7));
    EXPECT_EQ(L"OFFLINE", UserStatusWord(0));
    EXPECT_FALSE(UserStatusWord(6));
    // Two user status words carry -1, so this must be refused before the table is searched.
    EXPECT_FALSE(UserStatusWord(-1));
    EXPECT_FALSE(UserStatusWord(8));
}

TEST(Vocabulary, CallEndsAndOtherStatuses) {
    for (const wchar_t* end : {L"FINISHED", L"MISSED", L"REFUSED", L"CANCELLED", L"FAILED", L"BUSY", L"VM_SENT"})
        EXPECT_TRUE(IsCallEnd(end)) << ::testing::PrintToString(std::wstring(end));
    // ONHOLD is a call that still goes on, and so is a voicemail while it is being recorded.
    for (const wchar_t* going_on : {L"ROUTING", L"RINGING", L"INPROGRESS", L"ONHOLD", L"VM_RECORDING"})
        EXPECT_FALSE(IsCallEnd(going_on)) << ::testing::PrintToString(std::wstring(going_on));
    EXPECT_EQ(2, MessageStatusNumber(L"RECEIVED"));
    // 0 is the answer for a word that is not in the table.
    EXPECT_EQ(0, MessageStatusNumber(L"LOST"));
    EXPECT_EQ(1, VoicemailStatusNumber(L"BUFFERING"));
    EXPECT_EQ(12, VoicemailStatusNumber(L"FAILED"));
    EXPECT_TRUE(IsVoicemailPlaying(L"PLAYING_GREETING"));
    // PLAYBACK_STOPPED is 5, outside the playing numbers 1, 3 and 4.
    EXPECT_FALSE(IsVoicemailPlaying(L"PLAYBACK_STOPPED"));
}

}  // namespace
}  // namespace tolvo
