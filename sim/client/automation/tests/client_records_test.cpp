// What the library reads out of the client's records and replies.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sim/client/automation/client_records.h"
#include "sim/client/automation/notification.h"

using namespace tolvo4com;

namespace {

// The parse result is dereferenced without a check, so words has to be a record that ParseRecord
// accepts. Texts that should be refused are tested on the returned optional instead, as in
// ReplyParts.
tolvo::Record Record(const wchar_t* words) { return *tolvo::ParseRecord(words); }

TEST(ClientRecords, UserDataFromAFullRecord) {
    // Blanks separate the fields, so a blank inside a value travels as %20 and a comma as %2C.
    // PHONE_HOME= is a present field with an empty value. EMAILS has no expectation below; it
    // shows that an additional field does not disturb the others.
    const UserData u = ToUserData(Record(
        L"FULLNAME=Alice%20Smith DISPLAYNAME=Alice BIRTHDAY=19800412 SEX=FEMALE COUNTRY=Germany CITY=Berlin "
        L"HOMEPAGE=http://alice.example.com/ PHONE_HOME= PHONE_OFFICE=+4930123456 PHONE_MOBILE=+491701234567 "
        L"ONLINESTATUS=ONLINE BUDDYSTATUS=3 ISBLOCKED=FALSE IS_CF_ACTIVE=TRUE CAN_LEAVE_VM=TRUE IS_PSTN=FALSE "
        L"EMAILS=alice@example.com%2Ca.smith@example.org"));
    EXPECT_EQ(L"Alice Smith", u.full_name);
    EXPECT_EQ(L"Alice", u.display_name);
    // An OLE date counts days from 30 December 1899. 1 January 1980 is day 29221, 1 April is 91
    // days later because 1980 is a leap year, and 12 April adds 11: 29323.
    EXPECT_DOUBLE_EQ(29323.0, u.birthday);
    EXPECT_EQ(1, u.sex);
    EXPECT_EQ(L"Germany", u.country);
    EXPECT_EQ(L"Berlin", u.city);
    EXPECT_EQ(L"http://alice.example.com/", u.homepage);
    EXPECT_EQ(L"", u.home_phone);
    EXPECT_EQ(L"+4930123456", u.office_phone);
    EXPECT_EQ(L"+491701234567", u.mobile_phone);
    EXPECT_EQ(1, u.online_status);
    EXPECT_EQ(3, u.relationship);
    EXPECT_FALSE(u.blocked);
    EXPECT_TRUE(u.call_forward_active);
    EXPECT_TRUE(u.can_leave_voicemail);
    EXPECT_FALSE(u.is_phone_number);
}

TEST(ClientRecords, UserDataOfAnUnknownCaller) {
    // Fields left out of the record fall back to defaults: sex to 2, the number for unknown, and
    // the birthday to 0.0. As a date, 0.0 is also 30 December 1899, so that day cannot be told
    // from a missing birthday.
    const UserData u = ToUserData(Record(L"ONLINESTATUS=UNKNOWN BUDDYSTATUS=0 IS_PSTN=TRUE"));
    EXPECT_EQ(-1, u.online_status);
    EXPECT_EQ(0, u.relationship);
    EXPECT_EQ(2, u.sex);
    EXPECT_DOUBLE_EQ(0.0, u.birthday);
    EXPECT_TRUE(u.is_phone_number);
}

TEST(ClientRecords, StatusWordsBecomeTheLibraryNumbers) {
    // INVISIBLE gives 0 just like OFFLINE. The words are case-sensitive, so the lower-case female
    // counts as unknown, 2. A BUDDYSTATUS that is not a number and one that is absent both give
    // -1, which keeps them apart from the real value 0.
    struct Row {
        const wchar_t* record;
        int online, sex, relationship;
    } rows[] = {
        {L"ONLINESTATUS=OFFLINE SEX=MALE BUDDYSTATUS=1", 0, 0, 1},
        {L"ONLINESTATUS=INVISIBLE SEX=UNKNOWN BUDDYSTATUS=2", 0, 2, 2},
        {L"ONLINESTATUS=TOLVOOUT SEX=female BUDDYSTATUS=x", 5, 2, -1},
        {L"ONLINESTATUS=TOLVOME", 6, 2, -1},
    };
    for (const auto& row : rows) {
        const UserData u = ToUserData(Record(row.record));
        EXPECT_EQ(row.online, u.online_status) << row.record;
        EXPECT_EQ(row.sex, u.sex) << row.record;
        EXPECT_EQ(row.relationship, u.relationship) << row.record;
    }
}

TEST(ClientRecords, CallMessageVoicemailAndChat) {
    const CallData call = ToCallData(Record(L"STATUS=RINGING TYPE=2 PARTNER_HANDLE=bob.jones PARTNER_DISPNAME=Bob%20Jones"));
    EXPECT_EQ(4, call.status);
    EXPECT_EQ(2, call.type);
    EXPECT_EQ(L"bob.jones", call.partner_handle);
    EXPECT_EQ(L"Bob Jones", call.partner_display_name);
    // A call type is passed on as its number when it is a known one, like the 2 above; 7 is not
    // and becomes -1.
    EXPECT_EQ(-1, ToCallData(Record(L"STATUS=SOMETHING TYPE=7")).type);

    // CHAT holds the name of the chat, not its topic; the TOPIC field has no counterpart among the
    // values checked here.
    const MessageData message = ToMessageData(Record(L"STATUS=RECEIVED FROM=alice.smith BODY=Hi%20there CHAT=c1001 TOPIC=x"));
    EXPECT_EQ(2, message.status);
    EXPECT_EQ(L"alice.smith", message.from);
    EXPECT_EQ(L"Hi there", message.body);
    EXPECT_EQ(L"c1001", message.chat);

    const VoicemailData voicemail = ToVoicemailData(Record(L"STATUS=PLAYING PARTNER_HANDLE=bob.jones"));
    EXPECT_EQ(3, voicemail.status);

    // The comma between the members appears only once %2C is decoded, so the value has to be
    // decoded before it is split into handles.
    const ChatData chat = ToChatData(Record(L"TOPIC=Project%20plan MEMBERS=alice.smith%2Cbob.jones"));
    EXPECT_EQ(L"Project plan", chat.topic);
    EXPECT_EQ((std::vector<std::wstring>{L"alice.smith", L"bob.jones"}), chat.members);
}

TEST(ClientRecords, OleDates) {
    // Day 0 is 30 December 1899, so 1 January 1900 is day 2. The century rule shows in the two 29
    // February rows: 2000 is divisible by 400 and has that day, 1900 is not and has none. The
    // other refused texts have a 31 April, seven characters, a letter, no characters, and month
    // 13.
    struct Row {
        const wchar_t* text;
        std::optional<double> date;
    } rows[] = {
        {L"18991230", 0.0},     {L"19000101", 2.0},        {L"19800412", 29323.0}, {L"20000229", 36585.0},
        {L"19000229", std::nullopt}, {L"20230431", std::nullopt}, {L"2023011", std::nullopt},
        {L"2023a101", std::nullopt}, {L"", std::nullopt},         {L"20231301", std::nullopt},
    };
    // The wide text is copied character by character into a narrow string so that a failure
    // message can print it; this suits the plain ASCII used in the rows.
    for (const auto& row : rows) EXPECT_EQ(row.date, OleDateFromYyyymmdd(row.text)) << std::string(row.text, row.text + wcslen(row.text));
}

TEST(ClientRecords, ReplyParts) {
    // The first word is the key and the remainder must parse as a record. A word without an equals
    // sign spoils the whole reply, and a leading blank means an empty key, which is refused as
    // well.
    auto keyed = ParseKeyedRecord(L"alice.smith FULLNAME=Alice%20Smith");
    ASSERT_TRUE(keyed);
    EXPECT_EQ(L"alice.smith", keyed->key);
    EXPECT_EQ(L"Alice Smith", *tolvo::FindField(keyed->record, L"FULLNAME"));
    EXPECT_FALSE(ParseKeyedRecord(L"alice.smith FULLNAME"));
    EXPECT_FALSE(ParseKeyedRecord(L" FULLNAME=x"));

    // The number counts only when both CHAT and a chat name follow it.
    EXPECT_EQ(std::optional<long>(17), ParsePostedMessageId(L"17 CHAT c1001"));
    EXPECT_FALSE(ParsePostedMessageId(L"17 CHAT"));
    EXPECT_FALSE(ParsePostedMessageId(L"x CHAT c1001"));

    // Either a NAME or a STATUS reply confirms a new chat, and the name is taken from the first
    // word in both cases. Another property or a surplus word gives no name.
    EXPECT_EQ(std::optional<std::wstring>(L"c1002"), ParseCreatedChatName(L"c1002 NAME c1002"));
    EXPECT_EQ(std::optional<std::wstring>(L"c1002"), ParseCreatedChatName(L"c1002 STATUS OK"));
    EXPECT_FALSE(ParseCreatedChatName(L"c1002 TOPIC x"));
    EXPECT_FALSE(ParseCreatedChatName(L"c1002 NAME c1002 extra"));

    EXPECT_EQ((std::optional<std::vector<long>>{{3, 17}}), ParseObjectIds(L"3,17"));
    // An empty text is a valid list with no ids, distinct from the nullopt of a malformed one. A
    // single bad entry voids the whole list, whether it is a word, a zero or a gap between commas.
    EXPECT_EQ((std::optional<std::vector<long>>{std::vector<long>{}}), ParseObjectIds(L""));
    EXPECT_FALSE(ParseObjectIds(L"3,x"));
    EXPECT_FALSE(ParseObjectIds(L"0"));
    EXPECT_FALSE(ParseObjectIds(L"3,,4"));

    // Unlike object ids, plain numbers may be zero or negative. The last value does not fit the
    // 32-bit long of Windows, whose maximum is 2147483647, and is refused rather than wrapped.
    EXPECT_EQ(std::optional<long>(-2), ParseNumber(L"-2"));
    EXPECT_EQ(std::optional<long>(0), ParseNumber(L"0"));
    EXPECT_FALSE(ParseNumber(L"-"));
    EXPECT_FALSE(ParseNumber(L"99999999999"));
}

TEST(Notifications, LinesTheLibraryActsOn) {
    auto parse = [](const wchar_t* text) { return ParseNotification(*tolvo::SplitMessage(text)); };

    auto call = parse(L"CALLDATA 17 STATUS=ROUTING TYPE=3 PARTNER_HANDLE=bob.jones PARTNER_DISPNAME=Bob");
    // The optional is tested before it is dereferenced, and ASSERT ends the test on a mismatch, so
    // std::get below cannot meet the wrong alternative.
    ASSERT_TRUE(call && std::holds_alternative<CallUpdate>(*call));
    EXPECT_EQ(17, std::get<CallUpdate>(*call).id);
    EXPECT_EQ(1, std::get<CallUpdate>(*call).call.status);

    auto message = parse(L"MESSAGEDATA 4 STATUS=RECEIVED FROM=alice.smith BODY=Hi CHAT=c1001");
    ASSERT_TRUE(message && std::holds_alternative<MessageUpdate>(*message));
    EXPECT_EQ(2, std::get<MessageUpdate>(*message).message.status);

    auto voicemail = parse(L"VOICEMAILDATA 2 STATUS=BLANK");
    ASSERT_TRUE(voicemail && std::holds_alternative<VoicemailUpdate>(*voicemail));
    EXPECT_EQ(6, std::get<VoicemailUpdate>(*voicemail).voicemail.status);

    // The rest of a USER line is not a record: the value New York contains a bare blank, and the
    // handle is still found.
    auto user = parse(L"USER alice.smith COUNTRY New York");
    ASSERT_TRUE(user && std::holds_alternative<UserChanged>(*user));
    EXPECT_EQ(L"alice.smith", std::get<UserChanged>(*user).handle);

    auto own = parse(L"USERSTATUS DND");
    ASSERT_TRUE(own && std::holds_alternative<OwnStatusChanged>(*own));
    EXPECT_EQ(4, std::get<OwnStatusChanged>(*own).status);

    auto language = parse(L"UI_LANGUAGE de");
    ASSERT_TRUE(language && std::holds_alternative<LanguageChanged>(*language));
    EXPECT_EQ(L"de", std::get<LanguageChanged>(*language).code);

    // These lines differ in what they say, but each leads to the same UsersChanged, with or
    // without a list after the head.
    for (const wchar_t* line : {L"AUTH_CONTACTS_PROFILES a;b", L"AUTH_CONTACTS_PROFILES", L"CURRENTUSERHANDLE other"}) {
        auto users = parse(line);
        EXPECT_TRUE(users && std::holds_alternative<UsersChanged>(*users)) << std::string(line, line + wcslen(line));
    }

    auto logout = parse(L"CONNSTATUS LOGGEDOUT");
    EXPECT_TRUE(logout && std::holds_alternative<LoggedOut>(*logout));

    // Each line misses by one detail: a request id in front, CALL instead of CALLDATA, an id that
    // is no number, a field without an equals sign, a connection state other than LOGGEDOUT, an
    // unknown status word, a second word after the language, no handle, and an unknown head.
    const wchar_t* ignored[] = {
        L"#00000001 CALLDATA 17 STATUS=ROUTING", L"CALL 17 STATUS ROUTING", L"CALLDATA x STATUS=ROUTING",
        L"CALLDATA 17 STATUS", L"CONNSTATUS ONLINE", L"USERSTATUS HAPPY", L"UI_LANGUAGE de x", L"USER",
        L"PONG",
    };
    for (const wchar_t* line : ignored) EXPECT_FALSE(parse(line)) << std::string(line, line + wcslen(line));
}

}  // namespace
