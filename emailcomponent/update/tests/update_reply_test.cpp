// The update check's plain rules: host-application codes, the service's addresses, which
// answers count, and the decision table from reply to message.
#include <gtest/gtest.h>

#include "emailcomponent/update/update_reply.h"

using namespace tec::update;

namespace {

// An unknown name and an empty one give different results: "Notes" gives a present but empty text,
// and an empty name gives no value at all. An empty optional never compares equal to a text, so
// the last two checks cannot stand in for each other.
TEST(UpdateRules, HostApplicationCodes) {
    EXPECT_EQ(L"outlook-office", HostApplicationCode(L"Tolvo Toolbar for Outlook"));
    EXPECT_EQ(L"thunderbird", HostApplicationCode(L"Toolbar for Mozilla THUNDERBIRD"));
    // When a name holds two of the known parts, the order of the code table decides, not the
    // position in the name. "Eudora Outlook" gives eudora, and "Outlook Express" gives
    // outlook-office because Outlook is tried before Express.
    EXPECT_EQ(L"eudora", HostApplicationCode(L"Eudora Outlook"));
    EXPECT_EQ(L"outlook-office", HostApplicationCode(L"Outlook Express"));
    EXPECT_EQ(L"outlook-express", HostApplicationCode(L"Windows Mail Express"));
    EXPECT_EQ(L"", HostApplicationCode(L"Notes"));
    EXPECT_FALSE(HostApplicationCode(L""));
}

TEST(UpdateRules, OnlyASchemeAndAHostAreABaseAddress) {
    EXPECT_EQ(L"http://127.0.0.1:8080", ServiceBase(L"http://127.0.0.1:8080"));
    EXPECT_EQ(L"https://updates.example.com", ServiceBase(L"https://updates.example.com/"));
    // Each entry breaks one rule: a missing or other scheme, an empty host, a character a host may
    // not hold ("/", "?", "@", "#", a space), or a port that is zero, above 65535 or not all
    // digits.
    for (const wchar_t* refused :
         {L"", L"updates.example.com", L"ftp://example.com", L"http://", L"http://:80", L"http://a.b/path",
          L"http://a.b?x=1", L"http://user@a.b", L"http://a.b:0", L"http://a.b:65536", L"http://a.b:8x", L"http://a b",
          L"file:///C:/x", L"http://a.b#f"})
        EXPECT_FALSE(ServiceBase(refused)) << std::wstring(refused);
}

TEST(UpdateRules, RequestAndDownloadAddresses) {
    EXPECT_EQ(L"http://h/toolbar/outlook-office/update?platform=windows&version=2.0.1.5",
              UpdateRequestAddress(L"http://h", L"outlook-office", L"2.0.1.5"));
    // The version cannot add to the query or end the address.
    EXPECT_EQ(L"http://h/toolbar/x/update?platform=windows&version=1%20beta%26admin%3D1%23%C3%A9%F0%9F%98%80",
              UpdateRequestAddress(L"http://h", L"x", L"1 beta&admin=1#\u00e9\U0001F600"));
    EXPECT_EQ(L"http://h/toolbar/outlook-office/download", DownloadPageAddress(L"http://h", L"outlook-office"));
}

TEST(UpdateRules, OnlyA2xxStatusIsAnAnswer) {
    EXPECT_TRUE(IsAnswerStatus(200));
    EXPECT_TRUE(IsAnswerStatus(204));
    // The values around the 2xx range and zero are refused; a status that could not be read is
    // checked apart, as it is no number.
    for (unsigned long status : {100ul, 301ul, 403ul, 404ul, 500ul, 0ul})
        EXPECT_FALSE(IsAnswerStatus(status)) << status;
    EXPECT_FALSE(IsAnswerStatus(std::nullopt));
}

TEST(UpdateRules, DecisionTable) {
    struct Case {
        const wchar_t* running;
        const wchar_t* reply;
        Reply meaning;
        Message manual;
        Message automatic;
    };
    // Only a capital F forces an upgrade, so "f" goes on to the version comparison. The automatic
    // column is silent for NoAnswer and Current, and equals the manual one for the other two
    // meanings.
    const Case cases[] = {
        {L"2.0.0.0", L"", Reply::NoAnswer, Message::NoConnection, Message::None},
        {L"2.0.0.0", L"F", Reply::ForcedUpgrade, Message::ForcedUpgrade, Message::ForcedUpgrade},
        {L"2.0.0.0", L"Forbidden", Reply::ForcedUpgrade, Message::ForcedUpgrade, Message::ForcedUpgrade},
        {L"2.0.0.0", L"f", Reply::Current, Message::Latest, Message::None},
        {L"2.0.0.0", L"2.0.0.0", Reply::Current, Message::Latest, Message::None},
        {L"2.0.0.0", L"2.0.0.1", Reply::NewerVersion, Message::NewVersion, Message::NewVersion},
        {L"2.0.0.0", L"1.9.9.9", Reply::Current, Message::Latest, Message::None},
        {L"2.0.0.0", L"2.0.0.5\r\n", Reply::Current, Message::Latest, Message::None},
        {L"2.0.0.4", L"2.0.0.5\r\n", Reply::Current, Message::Latest, Message::None},
        {L"", L"9.9.9.9", Reply::Current, Message::Latest, Message::None},
        {L"2.1.0.2", L"2.1", Reply::NewerVersion, Message::NewVersion, Message::NewVersion},
    };
    // MessageFor is given the expected meaning, not what Classify returned, so a wrong
    // classification fails one check and does not blur the two message checks.
    for (const auto& c : cases) {
        EXPECT_EQ(c.meaning, Classify(c.running, c.reply)) << c.running << " / " << c.reply;
        EXPECT_EQ(c.manual, MessageFor(c.meaning, false)) << c.running << " / " << c.reply;
        EXPECT_EQ(c.automatic, MessageFor(c.meaning, true)) << c.running << " / " << c.reply;
    }
}

}  // namespace
