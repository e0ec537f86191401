// The add-in's small rules as tables: the repeat rule of call events, the client status a
// busy meeting sets, the message classes that get a toolbar, the entry IDs of a mail
// delivery and the old settings item's prefix.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "addin/core/call_repeat.h"
#include "addin/core/event_chopper.h"
#include "addin/core/main_module.h"
#include "addin/core/meeting_status.h"
#include "addin/core/settings_migration.h"

namespace {

using kit::com::Variant;

// One memory runs through the whole test, so each expectation builds on the calls before it. The
// times are in seconds, and the text beside each is what `when` returns for a call that was not
// skipped.
TEST(CallRepeat, TheSameNameWithinAMinuteIsSkippedUntilTheCallEnds) {
    addin::CallMemory memory(1000);
    EXPECT_FALSE(memory.skip_repeat(L"tolvo:anna", 1000, L"t0"));
    EXPECT_TRUE(memory.skip_repeat(L"tolvo:anna", 1010, L"t10")) << "10 s later";
    EXPECT_EQ(L"t0", memory.when()) << "a skipped call keeps the first time";
    EXPECT_TRUE(memory.skip_repeat(L"tolvo:anna", 1059, L"t59"));
    // The minute counts from the last call that was not skipped: 1060 - 1000 is 60, although the
    // skipped call at 1059 was only one second earlier.
    EXPECT_FALSE(memory.skip_repeat(L"tolvo:anna", 1060, L"t60")) << "60 s or more is a new call";
    EXPECT_EQ(L"t60", memory.when());
    EXPECT_FALSE(memory.skip_repeat(L"tolvo:bob", 1061, L"t61")) << "another caller";
    EXPECT_FALSE(memory.skip_repeat(L"tolvo:Bob", 1062, L"t62")) << "names compare with their case";
    // Without this the next call would be skipped, since the same name came one second before, at
    // 1062.
    memory.forget_name();
    EXPECT_FALSE(memory.skip_repeat(L"tolvo:Bob", 1063, L"t63")) << "the call ended in between";
    // An empty name never counts as a repeat, neither against the state of a new memory nor
    // against an empty name one second earlier.
    addin::CallMemory fresh(2000);
    EXPECT_FALSE(fresh.skip_repeat(L"", 2001, L"u1")) << "a caller without a client name right after the start";
    EXPECT_FALSE(fresh.skip_repeat(L"", 2002, L"u2")) << "another caller without a client name";
}

TEST(MeetingStatus, EachOptionSetsItsStatusAndOtherOptionsNone) {
    // An option outside 1 to 4 gives no value at all, which a caller can tell apart from a status
    // of 0.
    const std::vector<std::pair<long, std::optional<long>>> cases = {
        {1, 2L}, {2, 5L}, {3, 3L}, {4, 4L}, {0, std::nullopt}, {5, std::nullopt}, {-1, std::nullopt}};
    for (const auto& [option, status] : cases) EXPECT_EQ(status, addin::meeting_user_status(option)) << option;
    // The first argument is the earlier state and the second the present one. Only a change into
    // busy counts, so staying at 2 or going from 2 to 0 gives false.
    EXPECT_TRUE(addin::busy_minute_begins(0, 2));
    EXPECT_TRUE(addin::busy_minute_begins(-1, 2)) << "the calendar changed during a meeting";
    EXPECT_FALSE(addin::busy_minute_begins(2, 2));
    EXPECT_FALSE(addin::busy_minute_begins(2, 0));
}

TEST(MessageClass, MailsAndContactsInAnyCaseGetAToolbarOthersNot) {
    // The subclass in the second row shows that more may follow the class name, while `IPM.Not`,
    // one letter short, must not pass as a mail.
    const std::vector<std::pair<const wchar_t*, bool>> cases = {
        {L"IPM.Note", true},          {L"ipm.note.SMIME", true}, {L"IPM.Contact", true},
        {L"IPM.Appointment", false},  {L"IPM.Activity", false},  {L"IPM.Not", false},
        {L"", false}};
    for (const auto& [message_class, expected] : cases)
        EXPECT_EQ(expected, modMain::fncCheckMessageClass(message_class)) << ::testing::PrintToString(message_class);
}

TEST(NewMailEntryIds, EveryItemOfADeliveryIsOneEntry) {
    using Ids = std::vector<std::wstring>;
    EXPECT_EQ(Ids{L"00AB"}, addin::split_entry_ids(L"00AB"));
    // The blank after a comma is not part of the next ID.
    EXPECT_EQ((Ids{L"00AB", L"00CD", L"00EF"}), addin::split_entry_ids(L"00AB,00CD, 00EF"));
    // Empty pieces between or after commas are dropped, so nobody is handed an empty ID to look
    // up.
    EXPECT_EQ(Ids{L"00AB"}, addin::split_entry_ids(L"00AB,,"));
    EXPECT_EQ(Ids{}, addin::split_entry_ids(L""));
}

TEST(OldSettingsPrefix, ANumberIsKeptAndAnythingElseGivesTheDefault) {
    EXPECT_EQ(46, addin::default_prefix_number(Variant(L"+46")));
    EXPECT_EQ(1, addin::default_prefix_number(Variant(L"+1")));
    EXPECT_EQ(44, addin::default_prefix_number(Variant(L"0044")));
    // Digits before a bad character are not used: `+4x6` gives 1, not 4.
    EXPECT_EQ(1, addin::default_prefix_number(Variant(L"+4x6")));
    EXPECT_EQ(1, addin::default_prefix_number(Variant(L"")));
    // Twenty nines do not fit even in 64 bits, so the text has to be refused rather than cut down
    // or wrapped.
    EXPECT_EQ(1, addin::default_prefix_number(Variant(L"99999999999999999999"))) << "no prefix overflows";
    EXPECT_EQ(7, addin::default_prefix_number(Variant(7L)));
}

}  // namespace
