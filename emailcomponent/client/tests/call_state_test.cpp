// The call and voicemail flags of the client link and the in-call flag derived from them.
#include <gtest/gtest.h>

#include "emailcomponent/client/call_state.h"

namespace {

using namespace tec;

TEST(CallState, CallStatusesSetAndClearTheVoiceFlags) {
    // One flags object runs through the whole test, so the checks depend on their order: 15 sets
    // playing, 16 sets recording, and 19 has to clear what both left behind.
    VoiceFlags flags;
    EXPECT_EQ(ApplyCallStatus(flags, 1), CallStatusReaction::StartedWhenTelephone);
    EXPECT_EQ(ApplyCallStatus(flags, 4), CallStatusReaction::Started);
    EXPECT_EQ(ApplyCallStatus(flags, 5), CallStatusReaction::None);
    // Statuses 1, 4 and 5 are told apart by their reaction alone and must leave the flags
    // untouched.
    EXPECT_FALSE(flags.any());
    ApplyCallStatus(flags, 15);
    EXPECT_TRUE(flags.playing);
    ApplyCallStatus(flags, 16);
    EXPECT_TRUE(flags.recording);
    ApplyCallStatus(flags, 19);
    EXPECT_FALSE(flags.playing || flags.recording);
}

TEST(CallState, VoicemailStatusesFollowTheirTable) {
    // Both flag groups are in the order playing, recording, blank. Status 2 starts with all three
    // set and ends as false, true, true, so it clears playing and nothing else; 13 keeps all
    // three.
    const struct {
        long status;
        VoiceFlags before;
        bool playing, recording, blank;
    } cases[] = {
        {1, {}, true, false, false},          {3, {}, true, false, false},
        {4, {}, true, false, false},          {2, {true, true, true}, false, true, true},
        {5, {true, false, false}, false, false, false}, {6, {false, true, false}, false, false, true},
        {7, {}, false, true, false},          {9, {}, false, true, false},
        {10, {true, true, true}, true, false, false},   {11, {false, true, true}, false, false, false},
        {12, {true, true, true}, false, false, false},  {13, {true, true, true}, true, true, true},
    };
    for (const auto& c : cases) {
        // A fresh copy per row keeps one status from affecting the next.
        VoiceFlags flags = c.before;
        ApplyVoicemailStatus(flags, c.status);
        EXPECT_EQ(flags.playing, c.playing) << c.status;
        EXPECT_EQ(flags.recording, c.recording) << c.status;
        EXPECT_EQ(flags.blank, c.blank) << c.status;
    }
}

TEST(CallState, InCallWhilePlayingRecordingOrACallGoesOn) {
    // The range also covers values outside the list, such as 3 and 7, which must give false.
    for (long status = 0; status <= 24; ++status) {
        const bool going_on = status == 1 || status == 2 || status == 4 || status == 5 || status == 6 ||
                              status == 12 || status == 13;
        EXPECT_EQ(CallGoingOn(status), going_on) << status;
    }
    EXPECT_FALSE(InCall({}, false));
    EXPECT_TRUE(InCall({}, true));
    EXPECT_TRUE(InCall({true, false, false}, false));
    EXPECT_TRUE(InCall({false, true, false}, false));
    // A blank flag alone is not a call.
    EXPECT_FALSE(InCall({false, false, true}, false));
}

}  // namespace
