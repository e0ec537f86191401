/*
 * Checks that fixture text in INI form turns into a ClientState, or into a FixtureError carrying a
 * message and the number of the offending line. ParseFixture returns one or the other in a
 * variant, so each test establishes which one it holds before reading it. The shipped default
 * fixture takes the same path, after its bytes are decoded from UTF-8.
 */
#include "sim/client/protocol/fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sim/client/protocol/utf8.h"

namespace tolvo {
namespace {

TEST(Fixture, TheDefaultFixtureLoads) {
    // Binary mode hands the bytes to the decoder unchanged, line endings included.
    std::ifstream file(TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini", std::ios::binary);
    ASSERT_TRUE(file) << "cannot open the default fixture";
    std::stringstream bytes;
    bytes << file.rdbuf();
    const auto text = DecodeUtf8(bytes.str());
    ASSERT_TRUE(text);
    const auto parsed = ParseFixture(*text);
    // The std::get in the message runs only when the assertion fails. On success the variant holds
    // a ClientState, and the call would throw.
    ASSERT_TRUE(std::holds_alternative<ClientState>(parsed)) << testing::PrintToString(std::get<FixtureError>(parsed).message);
    const auto& state = std::get<ClientState>(parsed);
    EXPECT_EQ(L"tolvo.user", state.user);
    EXPECT_EQ(L"en", state.language);
    size_t friends = 0;
    // The bool adds 1 for a friend and 0 for any other user.
    for (const auto& user : state.users) friends += user.is_friend;
    EXPECT_GE(friends, 6u);
    EXPECT_LE(friends, 10u);
}

// The text mixes a byte order mark, a comment and both kinds of line ending, all of which must be
// accepted. Values lose their outer blanks, and list entries the blanks after a comma. Keys are
// lower case in the text but upper case when read through Get.
TEST(Fixture, ReadsAccountAndUsers) {
    const auto parsed = ParseFixture(
        L"\xFEFF# comment\r\n"
        L"[client]\r\n"
        L"version = 4.1.0\r\n"
        L"user = me.here\n"
        L"userstatus = DND\n"
        L"attach = PENDING\n"
        L"attach_delay = 2500\n"
        L"replies = sync\n"
        L"status_value = -3\n"
        L"\n"
        L"[friend alice]\n"
        L"fullname =  Alice Smith  \n"
        L"emails = a@x.org,  b@y.org\n"
        L"[user +4930123]\n");
    ASSERT_TRUE(std::holds_alternative<ClientState>(parsed)) << testing::PrintToString(std::get<FixtureError>(parsed).message);
    const auto& state = std::get<ClientState>(parsed);
    EXPECT_EQ(L"4.1.0", state.version);
    EXPECT_EQ(L"me.here", state.user);
    EXPECT_EQ(L"DND", state.user_status);
    EXPECT_EQ(AttachPolicy::Pending, state.attach);
    EXPECT_EQ(2500u, state.attach_delay_ms);
    EXPECT_TRUE(state.sync_replies);
    EXPECT_EQ(-3, state.status_value);
    ASSERT_EQ(2u, state.users.size());
    EXPECT_TRUE(state.users[0].is_friend);
    EXPECT_EQ(L"Alice Smith", state.users[0].Get(L"FULLNAME"));
    EXPECT_EQ(L"a@x.org,b@y.org", state.users[0].Get(L"EMAILS"));
    // No buddystatus is given in the text: a friend section defaults to 3, a plain user section to
    // 1.
    EXPECT_EQ(L"3", state.users[0].Get(L"BUDDYSTATUS"));
    EXPECT_FALSE(state.users[1].is_friend);
    EXPECT_EQ(L"1", state.users[1].Get(L"BUDDYSTATUS"));
}

// Lines count from 1, and the error names the line at fault. For a handle used twice, that is the
// second header, even if one section is a friend and the other a user. Keys are case-sensitive
// here, so FULLNAME is refused where fullname is accepted.
TEST(Fixture, RefusesWhatWouldBreakTheProtocol) {
    const struct {
        const wchar_t* text;
        size_t line;
    } cases[] = {
        {L"version = 1", 1},
        {L"[client]\nversion = 5 1", 2},
        {L"[client]\ncolour = red", 2},
        {L"[client]\nconnection = AWAY", 2},
        {L"[client]\nuserstatus = UNKNOWN", 2},
        {L"[client]\nattach = MAYBE", 2},
        {L"[client]\nattach_delay = -5", 2},
        {L"[client]\nattach_delay = 600001", 2},
        {L"[client]\nreplies = later", 2},
        {L"[friend a b]", 1},
        {L"[friend bad,handle]", 1},
        {L"[friend alice]\n[user alice]", 2},
        // A comma or semicolon in a contact-list field would split the list.
        {L"[friend alice]\nfullname = Smith, Alice", 2},
        {L"[friend alice]\nphone_mobile = +49;1", 2},
        {L"[friend alice]\nonlinestatus = BUSY", 2},
        {L"[friend alice]\nbuddystatus = 4", 2},
        {L"[friend alice]\nbirthday = 1980-04-12", 2},
        {L"[friend alice]\nFULLNAME = Alice", 2},
        {L"[friend alice]\nis_pstn = TRUE", 2},
        {L"[friend alice]\nno value here", 2},
        {L"[client", 1},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseFixture(c.text);
        // Must stop the test on failure, since std::get below would throw if the text had been
        // accepted.
        ASSERT_TRUE(std::holds_alternative<FixtureError>(parsed)) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(c.line, std::get<FixtureError>(parsed).line) << testing::PrintToString(std::wstring(c.text));
    }
}

}  // namespace
}  // namespace tolvo
