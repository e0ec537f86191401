// The client link's pure logic: text conversions, line grammar, request ids, versions,
// URIs, the contact list and the USER rules, command ids and triggers.
#include <gtest/gtest.h>

#include "contactsx/link/client_uri.h"
#include "contactsx/link/command_manager.h"
#include "contactsx/link/event_manager.h"
#include "contactsx/link/line_grammar.h"
#include "contactsx/link/notification_rules.h"
#include "contactsx/link/session_status.h"
#include "contactsx/link/utf8_convert.h"
#include "contactsx/link/version_refusal.h"

namespace TCX {
namespace {

// Takes int so that values above 0x7F can be listed; as char elements in braces they would be
// narrowing errors where char is signed. Zeros are kept as ordinary bytes.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values) bytes.push_back(static_cast<char>(v));
    return bytes;
}

std::optional<std::wstring> Decode(const std::string& bytes) {
    // Starts with some text, so that a refusal which leaves the output untouched is caught by the
    // check below.
    std::wstring out = L"stale";
    if (!Utf8ToUtf16(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data()), out)) {
        EXPECT_TRUE(out.empty()) << "a refused payload leaves the output empty";
        return std::nullopt;
    }
    return out;
}

std::string Encode(const std::wstring& text, size_t capacity = 1024) {
    // The buffer is filled with 7F and read back up to the first zero. If the conversion did not
    // write its terminator, the filling would show up in the result.
    std::string out(capacity, '\x7f');
    if (!Utf16ToUtf8(text, capacity, out.data())) return "(refused)";
    return std::string(out.c_str());
}

TEST(Utf8, DecodesWellFormedPayloadsAndRefusesTheRest) {
    // F0 9D 84 9E is code point 1D11E, which becomes the pair D834 DD1E. E0 9F BF would be 7FF and
    // F0 8F BF BF would be FFFF, each written a byte longer than needed, so both are refused. So
    // are a lone continuation byte, a lead byte without its continuation, surrogates and values
    // above 10FFFF.
    const std::pair<std::string, std::optional<std::wstring>> cases[] = {
        {"abc", L"abc"},
        {Bytes({0xC3, 0xBC}), L"\u00FC"},
        {Bytes({0xE2, 0x82, 0xAC}), L"\u20AC"},
        {Bytes({0xF0, 0x9D, 0x84, 0x9E}), L"\xD834\xDD1E"},
        {Bytes({'a', 0, 0, 0}), L"a"},
        {Bytes({'a', 0, 'b', 0}), std::wstring(L"a\0b", 3)},
        {Bytes({0, 0}), L""},
        {"", L""},
        {Bytes({0xC0, 0x80}), std::nullopt},
        {Bytes({0xED, 0xA0, 0x80}), std::nullopt},
        {Bytes({0xF4, 0x90, 0x80, 0x80}), std::nullopt},
        {Bytes({0xE0, 0x9F, 0xBF}), std::nullopt},
        {Bytes({0xF0, 0x8F, 0xBF, 0xBF}), std::nullopt},
        {Bytes({'a', 0xE2, 0x82}), std::nullopt},
        {Bytes({0x80}), std::nullopt},
        {Bytes({0xF5, 0x80, 0x80, 0x80}), std::nullopt},
        {Bytes({0xC3, 'a'}), std::nullopt},
    };
    for (const auto& [bytes, expected] : cases) EXPECT_EQ(expected, Decode(bytes)) << ::testing::PrintToString(bytes);
}

TEST(Utf8, EncodesWithTheTerminatingZeroInsideTheCapacity) {
    EXPECT_EQ(Bytes({0xC3, 0xBC, 0xE2, 0x82, 0xAC, 0xF0, 0x9D, 0x84, 0x9E}), Encode(L"\u00FC\u20AC\xD834\xDD1E"));
    // The two directions differ: encoding lets a lone D800 through as ED A0 80, while decoding
    // refuses those bytes. The literal is in two parts because the b would otherwise be read as
    // another hex digit.
    EXPECT_EQ(Bytes({'a', 0xED, 0xA0, 0x80, 'b'}), Encode(L"a\xD800" L"b")) << "a lone surrogate as its own value";
    EXPECT_EQ(Bytes({0xED, 0xB0, 0x80}), Encode(L"\xDC00"));
    // A pair counts as one character of four bytes, not as two of three. The length leaves out the
    // closing zero.
    EXPECT_EQ(4u, Utf8Length(L"\xD834\xDD1E"));

    const std::wstring fits(1023, L'x');
    EXPECT_EQ(std::string(1023, 'x'), Encode(fits)) << "1023 bytes and the zero take exactly 1024";
    EXPECT_EQ("(refused)", Encode(fits + L"x"));
    // 1023 characters, but 511 + 2 + 511 = 1024 bytes, so there is no room for the zero: the limit
    // counts bytes and not characters.
    EXPECT_EQ("(refused)", Encode(std::wstring(511, L'x') + L"\u00FC" + std::wstring(511, L'x')));
    EXPECT_EQ(5000u, Utf8Length(std::wstring(5000, L'x')));
    EXPECT_EQ(std::string(5000, 'x'), Encode(std::wstring(5000, L'x'), 5001));
}

TEST(LineGrammar, SplitMessage) {
    // The texts default to empty, so a line that does not split needs just its first two values.
    struct Case {
        const wchar_t* line;
        bool splits;
        const wchar_t* id = L"";
        const wchar_t* head = L"";
        const wchar_t* rest = L"";
    };
    // "#" marks an id only as the very first character: with a blank in front, "#1" is taken as
    // the head. An id alone does not split, but an id and a blank do, with an empty head. Several
    // blanks after the id count as one separator, while those inside or at the end of the rest
    // stay.
    const Case cases[] = {
        {L"", false},
        {L"#12345", false},
        {L"USERSTATUS ONLINE", true, L"", L"USERSTATUS", L"ONLINE"},
        {L"PONG", true, L"", L"PONG", L""},
        {L"#LOADING AUTH_CONTACTS_PROFILES a,b", true, L"#LOADING", L"AUTH_CONTACTS_PROFILES", L"a,b"},
        {L"#00000005   CALL 1 STATUS RINGING", true, L"#00000005", L"CALL", L"1 STATUS RINGING"},
        {L"CHAT c1  NAME", true, L"", L"CHAT", L"c1  NAME"},
        {L" #1 PONG", true, L"", L"#1", L"PONG"},
        {L"USER bob ", true, L"", L"USER", L"bob "},
        {L"#1 ", true, L"#1", L"", L""},
    };
    for (const auto& c : cases) {
        const auto split = SplitMessage(c.line);
        ASSERT_EQ(c.splits, split.has_value()) << ::testing::PrintToString(std::wstring(c.line));
        if (!split) continue;
        EXPECT_EQ(c.id, split->id);
        EXPECT_EQ(c.head, split->head);
        EXPECT_EQ(c.rest, split->rest);
    }
    // Every blank separates, so four blanks give five words, three of them empty. An empty text
    // still gives one word, which callers have to expect when they count words.
    EXPECT_EQ((std::vector<std::wstring>{L"", L"a", L"", L"b", L""}), SplitWords(L" a  b "));
    EXPECT_EQ((std::vector<std::wstring>{L""}), SplitWords(L""));
    EXPECT_EQ(L"a, b", Join({L"a", L"b"}, L", "));
}

TEST(LineGrammar, IdPrefixAndRequestIds) {
    // Here leading blanks are skipped before the id, unlike in SplitMessage. Two blanks and the
    // eight characters of "#LOADING" put rest_at at 10, which is the blank behind the id.
    auto prefix = ParseIdPrefix(L"  #LOADING GET X");
    ASSERT_TRUE(prefix);
    EXPECT_EQ(L"#LOADING", prefix->id);
    EXPECT_EQ(10u, prefix->rest_at);
    // An id without anything behind it is not a prefix, and a "#" further inside the line is not
    // one either.
    EXPECT_FALSE(ParseIdPrefix(L"#LOADING"));
    EXPECT_FALSE(ParseIdPrefix(L"GET #X Y"));
    EXPECT_FALSE(ParseIdPrefix(L""));

    // Eight upper-case hex digits with leading zeros: 0xF gives 0000000F and 0x10 gives 00000010.
    // Zero and the highest value have no special form.
    EXPECT_EQ(L"#00000001", NextCommandId(1));
    EXPECT_EQ(L"#00000010", NextCommandId(0x10));
    EXPECT_EQ(L"#0000000F", NextCommandId(0xF));
    EXPECT_EQ(L"#FFFFFFFF", NextCommandId(0xFFFFFFFF));
    EXPECT_EQ(L"#00000000", NextCommandId(0));
}

TEST(SessionStatus, VersionsAndCodes) {
    const std::pair<const wchar_t*, bool> versions[] = {
        {L"4.1.0.0", true},  {L"5.0.0.1", true},   {L"4.5.1.2", true},  {L"6.0.0.0", true},
        {L"4.0.9.9", false}, {L"4.1.0", false},    {L"a.b.c.d", false}, {L"3.9.0.0", false},
        {L"4.1x.0.0", true}, {L"+5.0.0.0", true},  {L"-5.1.0.0", false}, {L"", false},
        {L"4.1.0.0.0", false}, {L"99999999999.0.0.0", true}};
    for (const auto& [version, supported] : versions)
        EXPECT_EQ(supported, IsSupportedClientVersion(version)) << ::testing::PrintToString(std::wstring(version));

    // The version is text from the client. Used as a format string, its %s and %d would make the
    // formatting read arguments that were not passed.
    EXPECT_EQ(L"<This control does not support Tolvo Client v. 4.0%s%d.9.9. Please update your Tolvo Client>",
              VersionRefusalText(L"4.0%s%d.9.9"))
        << "the version is put in as it is";

    EXPECT_EQ(apiAttachSuccess, ApiAttachmentFromCode(0));
    EXPECT_EQ(apiAttachNotAvailable, ApiAttachmentFromCode(3));
    EXPECT_EQ(apiAttachAvailable, ApiAttachmentFromCode(0x8001));
    // Codes outside the known ones map to unknown instead of being cast to the enumeration. The
    // status words below are matched with their case, so "online" is unknown too.
    EXPECT_EQ(apiAttachUnknown, ApiAttachmentFromCode(4));
    EXPECT_EQ(aonlstOnline, AppOnlineStatusFromWord(L"ONLINE"));
    EXPECT_EQ(aonlstPausing, AppOnlineStatusFromWord(L"PAUSING"));
    EXPECT_EQ(aonlstUnknown, AppOnlineStatusFromWord(L"online"));
}

TEST(ClientUri, BuildsTheThreeUrisFromSafeHandlesOnly) {
    // The three forms differ in more than the verb: a call has the bare handle, voicemail a ";"
    // behind it, and SMS joins its handles with ";" and uses a lower-case verb.
    EXPECT_EQ(L"TOLVO:bob?CALL", CallUri(L"bob"));
    EXPECT_EQ(L"TOLVO:bob;?VOICEMAIL", VoicemailUri(L"bob"));
    EXPECT_EQ(L"TOLVO:bob;+4930123?sms", SmsUri({L"bob", L"+4930123"}));
    // Without a recipient there is no URI at all, not one with an empty list.
    EXPECT_FALSE(SmsUri({}));
    EXPECT_EQ(L"\"/uri:TOLVO:bob?CALL\"", UriStartParameters(L"TOLVO:bob?CALL"));

    // Each of these could change the meaning of the URI or of the command line around it: ";" adds
    // a recipient, "?" starts the verb, a quote ends the quoted parameter, and a blank could begin
    // another switch. Control characters are refused as well, including 7F and 85.
    for (const wchar_t* hostile : {L"bo\"b", L"bob /register", L"a;b", L"a?sms", L"a&b", L"%22", L"a#b", L"a\rb",
                                   L"a\nb", L"a\tb", L"\x7f", L"a\x85" L"b"}) {
        const std::wstring handle(hostile);
        EXPECT_FALSE(CallUri(handle)) << ::testing::PrintToString(handle);
        EXPECT_FALSE(VoicemailUri(handle)) << ::testing::PrintToString(handle);
        // One bad handle among good ones is enough to refuse the whole URI.
        EXPECT_FALSE(SmsUri({L"alice", handle})) << ::testing::PrintToString(handle);
    }
    for (const wchar_t* fine : {L"alice.smith", L"+4930123", L"a_b-c", L"J\u00FCrgen"})
        EXPECT_TRUE(CallUri(fine)) << ::testing::PrintToString(std::wstring(fine));
    // Length by itself is no reason for a refusal.
    EXPECT_TRUE(CallUri(std::wstring(10000, L'a')));
}

// Puts the properties into sorted order, so the tests compare names and values and do not depend
// on the order in which they were set.
std::map<std::wstring, std::wstring> AsMap(const Obj::CData& data) {
    const auto pairs = data.Properties();
    return std::map<std::wstring, std::wstring>(pairs.begin(), pairs.end());
}

TEST(Notifications, ContactListItems) {
    // The first item has nine fields for eight names, so "extra" is dropped. Three more properties
    // come from defaults, which makes eleven. The last item ends in two empty fields.
    const auto users = ParseProfileList(L"alice;Alice Smith;1;2;3;ONLINE;Alice;TRUE;extra,bob, carol;;");
    ASSERT_EQ(3u, users.size());
    EXPECT_EQ((std::map<std::wstring, std::wstring>{{L"HANDLE", L"alice"},
                                                    {L"FULLNAME", L"Alice Smith"},
                                                    {L"PHONE_HOME", L"1"},
                                                    {L"PHONE_OFFICE", L"2"},
                                                    {L"PHONE_MOBILE", L"3"},
                                                    {L"ONLINESTATUS", L"ONLINE"},
                                                    {L"DISPLAYNAME", L"Alice"},
                                                    {L"CAN_LEAVE_VM", L"TRUE"},
                                                    {L"ISBLOCKED", L"FALSE"},
                                                    {L"BUDDYSTATUS", L"3"},
                                                    {L"IS_CF_ACTIVE", L"FALSE"}}),
              AsMap(*users[0]));
    EXPECT_EQ((std::map<std::wstring, std::wstring>{
                  {L"HANDLE", L"bob"}, {L"ISBLOCKED", L"FALSE"}, {L"BUDDYSTATUS", L"3"}, {L"IS_CF_ACTIVE", L"FALSE"}}),
              AsMap(*users[1]))
        << "a handle only: the defaults and nothing else";
    EXPECT_EQ(L" carol", users[2]->GetOrEmpty(L"HANDLE")) << "the blank after a comma belongs to the item";
    EXPECT_EQ(L"", users[2]->GetOrEmpty(L"FULLNAME"));
    std::wstring empty_set;
    // Get tells an empty property from one that was not set; bob above, who had a handle only, has
    // no PHONE_HOME at all.
    EXPECT_TRUE(users[2]->Get(L"PHONE_HOME", empty_set)) << "empty fields are set empty";

    EXPECT_TRUE(ParseProfileList(L"").empty()) << "an empty list is no contacts, not one user without handle";
    // A lone comma separates two empty items, and unlike the empty list both are kept.
    EXPECT_EQ(2u, ParseProfileList(L",").size());
}

TEST(Notifications, UserRules) {
    using K = UserNotification;
    // value is compared for Property results only, so the other rows leave it empty.
    struct Case {
        std::vector<std::wstring> words;
        K::Kind kind;
        const wchar_t* value;
    };
    // Status words and TRUE or FALSE must match exactly, and of the buddy states 2 passes while 7
    // and 12 do not. CITY and COUNTRY take up to two words, joined by a blank, and a third makes
    // the line ignored. FULLNAME carries its value only as a single word; with none or several it
    // is merely reported as changed.
    const Case cases[] = {
        {{L"bob", L"ONLINESTATUS", L"AWAY"}, K::Property, L"AWAY"},
        {{L"bob", L"ONLINESTATUS", L"TOLVOME"}, K::Ignored, L""},
        {{L"bob", L"ONLINESTATUS", L"away"}, K::Ignored, L""},
        {{L"bob", L"ONLINESTATUS", L"INVISIBLE"}, K::Property, L"INVISIBLE"},
        {{L"bob", L"BUDDYSTATUS", L"2"}, K::Property, L"2"},
        {{L"bob", L"BUDDYSTATUS", L"7"}, K::Ignored, L""},
        {{L"bob", L"BUDDYSTATUS", L"12"}, K::Ignored, L""},
        {{L"bob", L"ISBLOCKED", L"TRUE"}, K::Property, L"TRUE"},
        {{L"bob", L"IS_CF_ACTIVE", L"yes"}, K::Ignored, L""},
        {{L"bob", L"ISAUTHORIZED", L"FALSE"}, K::Property, L"FALSE"},
        {{L"bob", L"CITY", L"Berlin"}, K::Property, L"Berlin"},
        {{L"bob", L"CITY", L"New", L"York"}, K::Property, L"New York"},
        {{L"bob", L"COUNTRY", L"United", L"Kingdom"}, K::Property, L"United Kingdom"},
        {{L"bob", L"CITY", L"a", L"b", L"c"}, K::Ignored, L""},
        {{L"bob", L"CITY"}, K::Ignored, L""},
        {{L"bob", L"FULLNAME", L"Bob", L"Builder"}, K::Changed, L""},
        {{L"bob", L"FULLNAME"}, K::Changed, L""},
        {{L"bob", L"FULLNAME", L"Bob"}, K::Property, L"Bob"},
        {{L"bob"}, K::Ignored, L""},
    };
    for (const auto& c : cases) {
        const auto result = ClassifyUserNotification(c.words);
        EXPECT_EQ(c.kind, result.kind) << ::testing::PrintToString(c.words);
        if (result.kind == K::Property) {
            EXPECT_EQ(c.words[0], result.handle);
            EXPECT_EQ(c.words[1], result.property);
            EXPECT_EQ(c.value, result.value);
        }
    }
}

TEST(CommandManager, CountsRepliesPerCommandId) {
    Trigger::TCommandManager<std::wstring> commands;
    // The empty id cannot be pushed, yet it counts as known from the start. Releasing it does not
    // report a finished command.
    EXPECT_FALSE(commands.Push(L""));
    EXPECT_TRUE(commands.CountUp(L""));
    EXPECT_FALSE(commands.CountUp(L"#LOADING")) << "unknown until pushed";
    const auto empty = commands.Release(L"");
    EXPECT_TRUE(empty.known);
    EXPECT_FALSE(empty.finished);

    EXPECT_TRUE(commands.Push(L"#LOADING"));
    EXPECT_EQ(L"#LOADING", commands.CurrentCommandId());
    EXPECT_TRUE(commands.CountUp(L"#LOADING"));
    EXPECT_TRUE(commands.CountUp(L"#LOADING"));
    EXPECT_FALSE(commands.Pop(L"#OTHER"));
    // Popping ends the command's time as the current one but keeps its count, so the two replies
    // counted above can still be released. A second Pop finds nothing.
    EXPECT_TRUE(commands.Pop(L"#LOADING"));
    EXPECT_FALSE(commands.Pop(L"#LOADING"));
    EXPECT_EQ(L"", commands.CurrentCommandId());
    // Two replies were counted, so the first release leaves one open and the second reports the
    // end. After that the id is forgotten, and a third release does not know it.
    auto released = commands.Release(L"#LOADING");
    EXPECT_TRUE(released.known);
    EXPECT_FALSE(released.finished);
    released = commands.Release(L"#LOADING");
    EXPECT_TRUE(released.finished);
    released = commands.Release(L"#LOADING");
    EXPECT_FALSE(released.known);
}

TEST(EventManager, TriggersAreTakenOnceInOrder) {
    Trigger::TEventManager<triggerid_type, triggerid_type, std::wstring, 0> triggers;
    // Two entries with the same pair of ids and a different one between them: taking must follow
    // the order of adding and pass over what does not match.
    triggers.Add(trigChatMessage, trigChat, L"first");
    triggers.Add(trigOpenChat, trigChat, L"");
    triggers.Add(trigChatMessage, trigChat, L"second");
    std::wstring text;
    // Both ids have to match. A failed Take leaves the entries as they are, as the next calls
    // show.
    EXPECT_FALSE(triggers.Take(trigChatOpened, trigOpenChat, text));
    EXPECT_TRUE(triggers.Take(trigChatMessage, trigChat, text));
    EXPECT_EQ(L"first", text);
    EXPECT_TRUE(triggers.Take(trigChatMessage, trigChat, text));
    EXPECT_EQ(L"second", text);
    EXPECT_FALSE(triggers.Take(trigChatMessage, trigChat, text));
    // Three were added and two taken, so the entry for trigOpenChat is still waiting.
    EXPECT_EQ(1u, triggers.TriggerCount());
}

}  // namespace
}  // namespace TCX
