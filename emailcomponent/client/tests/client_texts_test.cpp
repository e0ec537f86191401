// The texts of the client link: URIs with hostile targets, the invitation address, the
// call-origin tag, chat seed texts and directory-search replies.
#include <gtest/gtest.h>

#include "emailcomponent/client/client_texts.h"

namespace {

using namespace tec;

// The rows fix which match wins: "Outlook Express" also holds the word Express but gets OLTB, so
// Outlook must take precedence, and OETB goes to a host such as "Express Mail" that has no Outlook
// in it. An unknown or empty host gives an empty tag rather than an error.
TEST(ClientTexts, CallOriginTagFollowsTheHostName) {
    const struct {
        const wchar_t* host;
        const wchar_t* tag;
    } cases[] = {
        {L"Outlook", L"OLTB"}, {L"Outlook Express", L"OLTB"}, {L"thunderbird 2", L"TBTB"},
        {L"Express Mail", L"OETB"}, {L"Mailer", L""}, {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(CallOriginTag(c.host), c.tag) << c.host;
}

TEST(ClientTexts, SoundTargetsPassUnchangedAndHostileOnesCannotLeaveTheirPart) {
    EXPECT_EQ(ClientCallUri(L"abc", L"OLTB"), L"tolvo:abc?call&origin=OLTB");
    // An empty tag leaves "&origin=" in place without a value, and the plus sign of a phone number
    // stays literal.
    EXPECT_EQ(ClientCallUri(L"+4930123456", L""), L"tolvo:+4930123456?call&origin=");
    EXPECT_EQ(ClientSmsUri(L"alice.smith_2-x,y"), L"tolvo:alice.smith_2-x,y?sms");
    EXPECT_EQ(ClientVoicemailUri(L"bob"), L"tolvo:bob?VOICEMAIL");
    const struct {
        const wchar_t* target;
        const wchar_t* encoded;
    } hostile[] = {
        {L"bob?sms&origin=X", L"bob%3Fsms%26origin%3DX"},
        {L"bob;eve", L"bob%3Beve"},
        {L"bob\" /sendto: c:\\x", L"bob%22%20%2Fsendto%3A%20c%3A%5Cx"},
        {L"bob#frag", L"bob%23frag"},
        {L"50%", L"50%25"},
        {L"a\r\nb\t", L"a%0D%0Ab%09"},
        {L"Jos\u00e9", L"Jos%C3%A9"},
        {L"\U0001F600", L"%F0%9F%98%80"},
    };
    // Each target runs twice, through the encoder alone and through a whole call URI, so a builder
    // that skipped the encoding would fail even with a correct encoder. Text beyond ASCII is
    // escaped as UTF-8 bytes: U+00E9 becomes C3 A9, and U+1F600, two wide characters on Windows,
    // must be joined into one code point to give F0 9F 98 80.
    for (const auto& c : hostile) {
        EXPECT_EQ(EncodeUriTarget(c.target), c.encoded) << c.target;
        EXPECT_EQ(ClientCallUri(c.target, L"OLTB"), std::wstring(L"tolvo:") + c.encoded + L"?call&origin=OLTB");
    }
}

TEST(ClientTexts, InvitationAddressEncodesEveryInsertedPart) {
    EXPECT_EQ(InvitationAddress(L"https://invite.example", L"5.1.0.100", L"de", L"tolvo.user", L"bob@example.com",
                                L"Bob Jones"),
              L"https://invite.example/ui/0/5.1.0.100/de/telltofriend/tolvo.user?emails=bob%40example.com;Bob%20Jones");
    // An "@" anywhere is "%40"; a part cannot add a parameter or a second address.
    EXPECT_EQ(InvitationAddress(L"https://i", L"p", L"en", L"me", L"a@b.c;evil@x.y&emails=z", L"Eve @ Home?x=1"),
              L"https://i/ui/0/p/en/telltofriend/me?emails=a%40b.c%3Bevil%40x.y%26emails%3Dz;Eve%20%40%20Home%3Fx%3D1");
    // Without a name the semicolon after the address remains, so the address keeps its position in
    // the value.
    EXPECT_EQ(InvitationAddress(L"https://i", L"p", L"en", L"me", L"a@b.c", L""),
              L"https://i/ui/0/p/en/telltofriend/me?emails=a%40b.c;");
}

TEST(ClientTexts, ChatSeedGivesTheSubjectAsTopicAndTheWholeBodyAsMessage) {
    const std::wstring seed = L"Budget\r\nFirst line\r\nSecond line";
    auto both = PlanChatSeed(seed, true, true);
    EXPECT_EQ(both.topic, std::optional<std::wstring>(L"Budget"));
    EXPECT_EQ(both.message, std::optional<std::wstring>(L"First line\r\nSecond line"));
    auto body = PlanChatSeed(seed, true, false);
    EXPECT_FALSE(body.topic);
    EXPECT_EQ(body.message, std::optional<std::wstring>(L"First line\r\nSecond line"));
    // A one-line seed is a subject only; both options off ignore the seed.
    auto subject = PlanChatSeed(L"Budget", true, true);
    EXPECT_EQ(subject.topic, std::optional<std::wstring>(L"Budget"));
    EXPECT_FALSE(subject.message);
    // A line break with nothing after it counts as no body, so the message is unset rather than an
    // empty string.
    EXPECT_FALSE(PlanChatSeed(L"Budget\r\n", true, false).message);
    auto off = PlanChatSeed(seed, false, false);
    EXPECT_FALSE(off.topic || off.message);
    EXPECT_FALSE(PlanChatSeed(L"", true, true).topic);
}

TEST(ClientTexts, SearchRepliesAndTheirNumbers) {
    EXPECT_EQ(SearchNumberOfCommand(9999), std::nullopt);
    // The pair fits a base of 9999: 10004 - 9999 = 5, while 9999 itself would give 0 and is no
    // search.
    EXPECT_EQ(SearchNumberOfCommand(10004), std::optional<long>(5));
    EXPECT_EQ(SearchNumberOfCommand(1), std::nullopt);
    EXPECT_EQ(UsersOfSearchReply(L"#10004 USERS alice.smith,karl.weber"),
              (std::vector<std::wstring>{L"alice.smith", L"karl.weber"}));
    // The keyword is accepted in lower case too, names are trimmed and blank entries dropped, so
    // the four pieces between the commas give two names.
    EXPECT_EQ(UsersOfSearchReply(L"#10004 users  alice , ,bob,"), (std::vector<std::wstring>{L"alice", L"bob"}));
    EXPECT_TRUE(UsersOfSearchReply(L"#10004 USERS").empty());
    EXPECT_TRUE(UsersOfSearchReply(L"#10004 USERS ").empty());
    EXPECT_TRUE(UsersOfSearchReply(L"10004 USERS alice").empty());
    EXPECT_TRUE(UsersOfSearchReply(L"#10004 ERROR 5 not logged in").empty());
    EXPECT_TRUE(UsersOfSearchReply(L"").empty());
}

}  // namespace
