/*
 * Drives a ClientEngine without windows: each test feeds it discovers, protocol lines, test
 * commands or starts and compares the effects it returns. A fresh engine is built from the same
 * fixture text for every test, so ids for calls, chats and messages start anew each time. A peer
 * has to be attached before its lines are answered, which is why tests begin with AttachControl or
 * AttachLibrary where they need a served peer. Ask sends a line as a peer, Sim sends one over the
 * test channel, and To picks out what reached one peer.
 */
#include "sim/client/protocol/client_engine.h"

#include <gtest/gtest.h>

#include "sim/client/protocol/fixture.h"
#include "sim/client/protocol/record.h"

namespace tolvo {
namespace {

// The ids need only differ from each other. kStranger never discovers the client in these tests.
constexpr PeerId kControl = 0x100;
constexpr PeerId kLibrary = 0x200;
constexpr PeerId kStranger = 0x300;

// The gaps are deliberate test data: bob has no phones and no display name, so his contact entry
// shows empty fields, and carol shares an address with alice, so one search finds both. Carol is a
// directory user and must not appear among the friends.
const wchar_t kFixture[] =
    L"[client]\n"
    L"user = tolvo.user\n"
    L"fullname = Tolvo User\n"
    L"balance = 12.50\n"
    L"[friend alice]\n"
    L"fullname = Alice Smith\n"
    L"displayname = Alice\n"
    L"phone_office = +4930123456\n"
    L"phone_mobile = +491701234567\n"
    L"onlinestatus = ONLINE\n"
    L"can_leave_vm = TRUE\n"
    L"emails = alice@example.com\n"
    L"[friend bob]\n"
    L"fullname = Bob Jones\n"
    L"onlinestatus = AWAY\n"
    L"[user carol]\n"
    L"fullname = Carol Lee\n"
    L"emails = Carol@Example.com, alice@example.com\n";

using Lines = std::vector<std::wstring>;

// The lines (attach messages as "ATTACH <status>") that went to one peer.
Lines To(const Effects& fx, PeerId peer) {
    // Attach messages and lines go into one list, so a test can check their order relative to each
    // other. Delays are left out and have to be checked on the effects themselves.
    Lines lines;
    for (const auto& out : fx.out)
        if (out.peer == peer) lines.push_back(out.is_attach ? L"ATTACH " + std::to_wstring(out.status) : out.line);
    return lines;
}

class ClientEngineTest : public ::testing::Test {
protected:
    // std::get throws when the fixture text does not parse, so a broken fixture fails every test
    // here at once.
    ClientEngineTest() : engine(std::get<ClientState>(ParseFixture(kFixture))) {}

    // A failed ASSERT leaves this helper only; the calling test goes on and fails at its later
    // checks.
    void AttachControl() { ASSERT_EQ(Lines{L"ATTACH 0"}, To(engine.OnDiscover(kControl), kControl)); }
    // The PROTOCOL line is what sets this peer apart from the control: the tests below expect data
    // lines such as CALLDATA and MESSAGEDATA for it and not for a peer that merely discovered the
    // client.
    void AttachLibrary() {
        ASSERT_EQ(Lines{L"ATTACH 0"}, To(engine.OnDiscover(kLibrary), kLibrary));
        ASSERT_EQ(Lines{L"#L1 PROTOCOL 5"}, To(engine.OnLine(kLibrary, L"#L1 PROTOCOL 5"), kLibrary));
    }
    // The reply to a line, which must be the only thing sent.
    std::wstring Ask(const std::wstring& line, PeerId from = kControl) {
        const Effects fx = engine.OnLine(from, line);
        const Lines lines = To(fx, from);
        // Counts the effects for all peers and not just for `from`, so a line that also triggers a
        // notification fails here. Tests that expect notifications call OnLine directly.
        EXPECT_EQ(1u, fx.out.size()) << testing::PrintToString(line);
        return lines.empty() ? L"" : lines.front();
    }
    // The test channel's answer to a line.
    std::wstring Sim(const std::wstring& line) { return engine.OnSimLine(line).sim_reply.value_or(L"(none)"); }

    ClientEngine engine;
};

// The cases run in order on one engine, so the commands that are carried out pile up in actions(),
// which is checked at the end. Case 8 has two blanks behind the id, which must not matter. In its
// answer, friends are separated by commas and fields by semicolons, with empty places for what the
// fixture leaves out.
TEST_F(ClientEngineTest, AnswersTheControlsVocabulary) {
    AttachControl();
    const struct {
        const wchar_t* line;
        const wchar_t* reply;
    } cases[] = {
        {L"#00000001 GET TOLVOVERSION", L"#00000001 TOLVOVERSION 5.1.0.100"},
        {L"#00000002 GET UI_LANGUAGE", L"#00000002 UI_LANGUAGE en"},
        {L"#00000003 GET CONNSTATUS", L"#00000003 CONNSTATUS ONLINE"},
        {L"#00000004 GET CURRENTUSERHANDLE", L"#00000004 CURRENTUSERHANDLE tolvo.user"},
        {L"#00000005 GET USERSTATUS", L"#00000005 USERSTATUS ONLINE"},
        {L"#00000006 GET PROFILE PSTN_BALANCE", L"#00000006 PROFILE PSTN_BALANCE 12.50"},
        {L"#00000007 GET PROFILE PSTN_BALANCE_CURRENCY", L"#00000007 PROFILE PSTN_BALANCE_CURRENCY EUR"},
        {L"#00000008  GET AUTH_CONTACTS_PROFILES",
         L"#00000008 AUTH_CONTACTS_PROFILES alice;Alice Smith;;+4930123456;+491701234567;ONLINE;Alice;TRUE,"
         L"bob;Bob Jones;;;;AWAY;;FALSE"},
        {L"#00000009 PING", L"#00000009 PONG"},
        {L"#0000000A PING anything", L"#0000000A PONG"},
        {L"#B OPEN ADDAFRIEND", L"#B OK"},
        {L"#C OPEN USERINFO bob", L"#C OK"},
        {L"#D OPEN FILETRANSFER alice, bob", L"#D OK"},
        {L"#E SET WINDOWSTATE NORMAL", L"#E OK"},
        {L"#F NOSUCH THING", L"#F ERROR 2 unknown command"},
        {L"#G GET NOTHING", L"#G ERROR 3 invalid argument"},
        {L"#H GET TOLVOVERSION now", L"#H ERROR 3 invalid argument"},
        {L"#I SET USERSTATUS UNKNOWN", L"#I ERROR 3 invalid argument"},
        {L"#J CHATMESSAGE c9999 hello", L"#J ERROR 4 unknown object"},
        {L"#K SET CALL 77 STATUS FINISHED", L"#K ERROR 4 unknown object"},
        {L"#M OPEN USERINFO bad handle", L"#M ERROR 3 invalid argument"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.reply, Ask(c.line)) << testing::PrintToString(std::wstring(c.line));

    // Lines without an id are carried out silently; lines that do not split are ignored.
    for (const wchar_t* line : {L"GET TOLVOVERSION", L"#00000010", L" #1 PING", L""})
        EXPECT_TRUE(engine.OnLine(kControl, line).out.empty()) << testing::PrintToString(std::wstring(line));
    // Only the accepted OPEN and SET lines leave an action. The handle list is recorded without
    // its blank, so "alice, bob" was parsed and joined again and not copied.
    EXPECT_EQ((Lines{L"OPEN ADDAFRIEND", L"OPEN USERINFO bob", L"OPEN FILETRANSFER alice,bob", L"WINDOWSTATE NORMAL"}),
              engine.actions());
}

// Without friends the answer must end with the head word, with no blank behind it.
TEST_F(ClientEngineTest, AnEmptyContactListIsTheHeadAlone) {
    AttachControl();
    Sim(L"SIM FRIEND REMOVE alice");
    Sim(L"SIM FRIEND REMOVE bob");
    EXPECT_EQ(L"#00000008 AUTH_CONTACTS_PROFILES", Ask(L"#00000008  GET AUTH_CONTACTS_PROFILES"));
}

TEST_F(ClientEngineTest, OnlyAttachedPeersAreServed) {
    // A window that never discovered the client: neither served nor made a peer.
    Effects fx = engine.OnLine(kStranger, L"#1 PING");
    EXPECT_TRUE(fx.out.empty());
    // An ignored line differs from a refused one: here the sender is unknown, while `refused` is
    // what a hung client reports.
    EXPECT_TRUE(fx.ignored);
    EXPECT_EQ(L"SIM OK", Sim(L"SIM GET PEERS"));
    // The test commands are not part of the protocol: an attached peer gets an error.
    AttachControl();
    EXPECT_EQ(L"#2 ERROR 2 unknown command", Ask(L"#2 SIM QUIT"));
    // Without an id there is no error reply to look at, so the test checks that the line had no
    // effect.
    EXPECT_FALSE(engine.OnLine(kControl, L"SIM QUIT").quit);
    // The test channel takes lines that begin with SIM; an id in front makes the line something
    // else.
    EXPECT_EQ(L"SIM ERROR not a test command", Sim(L"#3 SIM QUIT"));
    EXPECT_EQ(L"SIM ERROR not a test command", Sim(L"PING"));
}

// An announcement alone does not attach the window. Its PING is ignored until it has sent a
// discover of its own.
TEST_F(ClientEngineTest, StartingLateAnnouncesAvailabilityOnly) {
    EXPECT_EQ(Lines{L"ATTACH 32769"}, To(engine.OnAnnounce(kControl), kControl));
    EXPECT_TRUE(engine.OnLine(kControl, L"#1 PING").ignored) << "an announced window must discover first";
    AttachControl();
    EXPECT_EQ(L"#2 PONG", Ask(L"#2 PING"));
}

TEST_F(ClientEngineTest, DelayedAndMutedAnswers) {
    EXPECT_EQ(L"SIM OK", Sim(L"SIM ATTACH DELAY 2500"));
    Effects fx = engine.OnDiscover(kControl);
    ASSERT_EQ(1u, fx.out.size());
    EXPECT_TRUE(fx.out[0].is_attach);
    // The engine does not wait. It hands the delay over with the message, and carrying it out is
    // left to the caller.
    EXPECT_EQ(2500u, fx.out[0].delay_ms);
    // One more than the largest delay, 600000.
    EXPECT_EQ(L"SIM ERROR invalid delay", Sim(L"SIM ATTACH DELAY 600001"));

    // Muted: lines are taken and dropped, discovers go unanswered, the test channel works.
    EXPECT_EQ(L"SIM OK", Sim(L"SIM MUTE ON"));
    fx = engine.OnLine(kControl, L"#1 PING");
    EXPECT_TRUE(fx.out.empty());
    // A muted client accepts the line and stays silent, so `refused` must be false. The hang test
    // below expects the opposite.
    EXPECT_FALSE(fx.refused);
    EXPECT_TRUE(engine.OnDiscover(kLibrary).out.empty());
    EXPECT_EQ(L"SIM OK", Sim(L"SIM MUTE OFF"));
    // No AttachControl is needed here, because the delayed discover above has already attached
    // this peer.
    EXPECT_EQ(L"#2 PONG", Ask(L"#2 PING"));

    // The fixture does not set the way of replying, so this also checks the default.
    EXPECT_FALSE(engine.sync_replies());
    EXPECT_EQ(L"SIM OK", Sim(L"SIM REPLIES SYNC"));
    EXPECT_TRUE(engine.sync_replies());
}

// Lines sent this way reach the peers unchecked, even a contact list that is malformed. The number
// behind "SIM OK" is how many peers the line was sent to.
TEST_F(ClientEngineTest, RawLinesAndBytesForTests) {
    AttachControl();
    AttachLibrary();
    Effects fx = engine.OnSimLine(L"SIM SEND CONTROLS AUTH_CONTACTS_PROFILES a;b;c;d,;,x y");
    EXPECT_EQ(L"SIM OK 1", fx.sim_reply);
    EXPECT_EQ(Lines{L"AUTH_CONTACTS_PROFILES a;b;c;d,;,x y"}, To(fx, kControl));
    EXPECT_TRUE(To(fx, kLibrary).empty());

    // One blank ends the word ALL. The second belongs to the text, as does the one at the end.
    fx = engine.OnSimLine(L"SIM SEND ALL  two blanks ");
    EXPECT_EQ(L"SIM OK 2", fx.sim_reply);
    EXPECT_EQ(Lines{L" two blanks "}, To(fx, kLibrary));

    // To one window by its handle (any window, attached or not), as exact bytes.
    fx = engine.OnSimLine(L"SIM SENDBYTES 3a0 C080004100");
    EXPECT_EQ(L"SIM OK 1", fx.sim_reply);
    ASSERT_EQ(1u, fx.out.size());
    EXPECT_EQ(PeerId{0x3a0}, fx.out[0].peer);
    // The length of 5 is needed because the bytes include zeros, at which a plain C string would
    // end. "\0A" is two bytes, since A is not an octal digit.
    EXPECT_EQ(std::string("\xC0\x80\0A\0", 5), fx.out[0].bytes);
    // Three hex digits do not make whole bytes.
    EXPECT_EQ(L"SIM ERROR invalid bytes", Sim(L"SIM SENDBYTES ALL ABC"));
    EXPECT_EQ(L"SIM ERROR invalid target", Sim(L"SIM SEND nowhere PING"));
}

TEST_F(ClientEngineTest, AttachPolicies) {
    const struct {
        const wchar_t* policy;
        Lines answer;
    } cases[] = {
        {L"ATTACH", {L"ATTACH 0"}},
        {L"PENDING", {L"ATTACH 1"}},
        {L"REFUSE", {L"ATTACH 2"}},
        {L"NOTAVAILABLE", {L"ATTACH 3"}},
        {L"SILENT", {}},
    };
    PeerId peer = 0x1000;
    for (const auto& c : cases) {
        EXPECT_EQ(L"SIM OK", Sim(std::wstring(L"SIM ATTACH POLICY ") + c.policy));
        // Each policy gets a peer that has not been seen before. One attached in the first case
        // would be answered 0 at once whatever the policy, as the next test shows.
        ++peer;
        EXPECT_EQ(c.answer, To(engine.OnDiscover(peer), peer)) << testing::PrintToString(std::wstring(c.policy));
    }
}

TEST_F(ClientEngineTest, PendingPeersAreServedOnlyOnceAuthorised) {
    Sim(L"SIM ATTACH POLICY PENDING");
    EXPECT_EQ(Lines{L"ATTACH 1"}, To(engine.OnDiscover(kControl), kControl));
    EXPECT_TRUE(engine.OnLine(kControl, L"#1 GET TOLVOVERSION").out.empty());
    // A waiting peer is left out of notifications too, not just of replies.
    EXPECT_TRUE(To(engine.OnSimLine(L"SIM USERSTATUS AWAY"), kControl).empty());

    // The peer does not have to ask again: authorising sends the 0 on its own.
    EXPECT_EQ(Lines{L"ATTACH 0"}, To(engine.OnSimLine(L"SIM ATTACH AUTHORIZE"), kControl));
    EXPECT_EQ(L"#2 TOLVOVERSION 5.1.0.100", Ask(L"#2 GET TOLVOVERSION"));
    // Asking again once attached gets 0 at once.
    EXPECT_EQ(Lines{L"ATTACH 0"}, To(engine.OnDiscover(kControl), kControl));
}

// Chats count up from c1001 and messages from 1, so the numbers show when something new was made.
// Opening bob twice must give c1002 both times.
TEST_F(ClientEngineTest, OpeningAChatFromTheList) {
    AttachControl();
    EXPECT_EQ(L"#9 CHAT c1001 NAME c1001", Ask(L"#9 CHAT CREATE alice, bob"));
    EXPECT_EQ(L"#10 OPEN CHAT c1001", Ask(L"#10 OPEN CHAT c1001"));
    // The two blanks inside the text and the one at its end must survive, as the recorded action
    // below confirms.
    EXPECT_EQ(L"#11 MESSAGE 1 CHAT c1001", Ask(L"#11 CHATMESSAGE c1001 Hi  there "));
    // From the e-mail component "OPEN CHAT" names a user: its one-to-one chat, made once.
    EXPECT_EQ(L"#12 OPEN CHAT c1002", Ask(L"#12 OPEN CHAT bob"));
    EXPECT_EQ(L"#13 OPEN CHAT c1002", Ask(L"#13 OPEN CHAT bob"));
    EXPECT_EQ((Lines{L"CHAT CREATE c1001 alice,bob", L"OPEN CHAT c1001", L"CHATMESSAGE c1001 Hi  there ",
                     L"OPEN CHAT c1002", L"OPEN CHAT c1002"}),
              engine.actions());
    // A chat whose sole member would be the account's own user is refused.
    EXPECT_EQ(L"#14 ERROR 3 invalid argument", Ask(L"#14 CHAT CREATE tolvo.user"));
}

// Follows one call from ringing to its end. The reply to a command comes before the notification
// it causes, and the library peer gets a CALLDATA record on top of the short CALL line.
TEST_F(ClientEngineTest, AnIncomingCallReachesEveryPeerInOrder) {
    AttachControl();
    AttachLibrary();
    Effects fx = engine.OnSimLine(L"SIM CALL INCOMING alice");
    EXPECT_EQ(L"SIM OK 1", fx.sim_reply);
    EXPECT_EQ(Lines{L"CALL 1 STATUS RINGING"}, To(fx, kControl));
    // The partner's name is the full name, "Alice Smith", although the fixture also gives alice
    // the display name "Alice".
    EXPECT_EQ((Lines{L"CALL 1 STATUS RINGING",
                     L"CALLDATA 1 STATUS=RINGING TYPE=2 PARTNER_HANDLE=alice PARTNER_DISPNAME=Alice%20Smith"}),
              To(fx, kLibrary));

    // The list's answer button, then its hang-up button.
    fx = engine.OnLine(kControl, L"#20 SET CALL 1 STATUS INPROGRESS");
    EXPECT_EQ((Lines{L"#20 OK", L"CALL 1 STATUS INPROGRESS"}), To(fx, kControl));
    EXPECT_EQ(L"#L2 ACTIVECALLS 1", Ask(L"#L2 GET ACTIVECALLS", kLibrary));
    // The call is already in progress, so answering it a second time is an invalid request.
    EXPECT_EQ(L"#21 ERROR 3 invalid argument", Ask(L"#21 SET CALL 1 STATUS INPROGRESS"));
    fx = engine.OnLine(kControl, L"#22 SET CALL 1 STATUS FINISHED");
    EXPECT_EQ((Lines{L"#22 OK", L"CALL 1 STATUS FINISHED"}), To(fx, kControl));
    // A finished call leaves the list of active calls, but its data can still be asked for.
    EXPECT_EQ(L"#L3 ACTIVECALLS", Ask(L"#L3 GET ACTIVECALLS", kLibrary));
    EXPECT_EQ(L"#L4 CALLDATA 1 STATUS=FINISHED TYPE=2 PARTNER_HANDLE=alice PARTNER_DISPNAME=Alice%20Smith",
              Ask(L"#L4 GET CALLDATA 1", kLibrary));
    // A call that has finished cannot be brought back; the test channel treats its number as
    // unknown.
    EXPECT_EQ(L"SIM ERROR unknown call", Sim(L"SIM CALL 1 STATUS RINGING"));
}

TEST_F(ClientEngineTest, CallKindsAndStatusSequences) {
    AttachControl();
    EXPECT_EQ(L"SIM OK 1", Sim(L"SIM CALL INCOMING +4930123456 RINGING MISSED"));
    EXPECT_EQ(L"SIM OK 2", Sim(L"SIM CALL OUTGOING bob ROUTING RINGING INPROGRESS"));
    EXPECT_EQ(L"SIM OK 3", Sim(L"SIM CALL OUTGOING +4930123456"));
    // FINISHED ends a call, so a status behind it makes the whole command invalid. The count of
    // three calls below shows that nothing was created for it.
    EXPECT_EQ(L"SIM ERROR invalid call status", Sim(L"SIM CALL OUTGOING bob FINISHED RINGING"));
    EXPECT_EQ(L"SIM ERROR invalid call status", Sim(L"SIM CALL 2 STATUS SOMEWHERE"));
    const auto& calls = engine.state().calls;
    ASSERT_EQ(3u, calls.size());
    // The type depends on direction and partner: 0 for an incoming call from a number, 1 for an
    // outgoing call to a number and 3 for an outgoing call to bob. The call from alice in the test
    // before has 2.
    EXPECT_EQ(0, calls[0].type);
    EXPECT_EQ(3, calls[1].type);
    EXPECT_EQ(1, calls[2].type);
    EXPECT_EQ(L"INPROGRESS", calls[1].status);

    // A conference placed by the list: one call, reported to every peer.
    const Effects fx = engine.OnLine(kControl, L"#5 CALL alice, bob");
    // The number is 4 because the refused command above used none up.
    EXPECT_EQ((Lines{L"#5 OK", L"CALL 4 STATUS ROUTING"}), To(fx, kControl));
}

// Checks which changes go out with their value and which as the property name alone. TOLVOME and a
// new full name are sent without it, while a city with blanks is sent whole.
TEST_F(ClientEngineTest, UserChangesAsTheControlsCanTakeThem) {
    AttachControl();
    const struct {
        const wchar_t* command;
        Lines sent;
    } cases[] = {
        {L"SIM USER alice ONLINESTATUS DND", {L"USER alice ONLINESTATUS DND"}},
        {L"SIM USER alice ONLINESTATUS TOLVOME", {L"USER alice ONLINESTATUS"}},
        {L"SIM USER alice ISBLOCKED TRUE", {L"USER alice ISBLOCKED TRUE"}},
        {L"SIM USER alice CITY New York", {L"USER alice CITY New York"}},
        {L"SIM USER alice CITY Rio de Janeiro", {L"USER alice CITY Rio de Janeiro"}},
        {L"SIM USER alice FULLNAME Alice Smith-Jones", {L"USER alice FULLNAME"}},
        {L"SIM USER alice HOMEPAGE http://a.example/", {L"USER alice HOMEPAGE http://a.example/"}},
        // Users who are no friends are reported too (the controls ignore users they do not hold).
        {L"SIM USER carol ONLINESTATUS ONLINE", {L"USER carol ONLINESTATUS ONLINE"}},
    };
    for (const auto& c : cases) {
        const Effects fx = engine.OnSimLine(c.command);
        EXPECT_EQ(L"SIM OK", fx.sim_reply) << testing::PrintToString(std::wstring(c.command));
        EXPECT_EQ(c.sent, To(fx, kControl)) << testing::PrintToString(std::wstring(c.command));
    }
    // These are refused for different reasons, such as an unknown user or a value that does not
    // fit its field. A comma in a full name would break the contact list, which separates friends
    // by commas.
    for (const wchar_t* bad : {L"SIM USER alice FULLNAME Smith, Alice", L"SIM USER alice BUDDYSTATUS 7",
                               L"SIM USER alice ONLINESTATUS BUSY", L"SIM USER nobody CITY Rome",
                               L"SIM USER alice IS_PSTN TRUE"})
        EXPECT_EQ(L"SIM ERROR", Sim(bad).substr(0, 9)) << testing::PrintToString(std::wstring(bad));
}

// Adding or removing a friend pushes the complete list and not just the difference. Carol keeps
// the full name she had as a directory user, and the fields given with the command are added to
// it.
TEST_F(ClientEngineTest, FriendsAddedAndRemovedArePushed) {
    AttachControl();
    Effects fx = engine.OnSimLine(L"SIM FRIEND ADD carol ONLINESTATUS=ONLINE PHONE_MOBILE=+15551234");
    EXPECT_EQ(L"SIM OK", fx.sim_reply);
    EXPECT_EQ(Lines{L"AUTH_CONTACTS_PROFILES alice;Alice Smith;;+4930123456;+491701234567;ONLINE;Alice;TRUE,"
                    L"bob;Bob Jones;;;;AWAY;;FALSE,carol;Carol Lee;;;+15551234;ONLINE;;FALSE"},
              To(fx, kControl));
    EXPECT_EQ(L"SIM ERROR already a friend", Sim(L"SIM FRIEND ADD carol"));
    // The value is decoded before it is checked, so an escaped comma is refused like a plain one.
    EXPECT_EQ(L"SIM ERROR invalid field FULLNAME", Sim(L"SIM FRIEND ADD dave FULLNAME=a%2Cb"));

    Sim(L"SIM FRIEND REMOVE alice");
    Sim(L"SIM FRIEND REMOVE carol");
    fx = engine.OnSimLine(L"SIM FRIEND REMOVE bob");
    EXPECT_EQ(Lines{L"AUTH_CONTACTS_PROFILES"}, To(fx, kControl));
}

TEST_F(ClientEngineTest, LibraryQueries) {
    AttachControl();
    AttachLibrary();
    EXPECT_EQ(L"#L FRIENDS alice,bob", Ask(L"#L GET FRIENDS", kLibrary));
    // Addresses are compared without case, and carol is found through the second address in her
    // list.
    EXPECT_EQ(L"#L USERS alice,carol", Ask(L"#L SEARCH USERS ALICE@example.com", kLibrary));
    EXPECT_EQ(L"#L USERS", Ask(L"#L SEARCH USERS nobody@example.com", kLibrary));

    const std::wstring reply = Ask(L"#L GET USERDATA alice", kLibrary);
    ASSERT_EQ(0u, reply.find(L"#L USERDATA alice "));
    // 18 is the length of "#L USERDATA alice ", so the record starts right behind it.
    const auto record = ParseRecord(reply.substr(18));
    ASSERT_TRUE(record);
    EXPECT_EQ(L"Alice Smith", FindField(*record, L"FULLNAME"));
    EXPECT_EQ(L"+491701234567", FindField(*record, L"PHONE_MOBILE"));
    // The fixture never sets this field; the 3 comes from alice being listed as a friend.
    EXPECT_EQ(L"3", FindField(*record, L"BUDDYSTATUS"));
    EXPECT_EQ(L"TRUE", FindField(*record, L"CAN_LEAVE_VM"));
    EXPECT_EQ(L"FALSE", FindField(*record, L"IS_PSTN"));

    const auto number = ParseRecord(Ask(L"#L GET USERDATA +4930999", kLibrary).substr(23));
    ASSERT_TRUE(number);
    // A number that no user has still gets a record: marked as a phone number, without a contact
    // relation and with an unknown status.
    EXPECT_EQ(L"TRUE", FindField(*number, L"IS_PSTN"));
    EXPECT_EQ(L"0", FindField(*number, L"BUDDYSTATUS"));
    EXPECT_EQ(L"UNKNOWN", FindField(*number, L"ONLINESTATUS"));

    // Asking for contact makes a pending user of an unknown number.
    const Effects fx = engine.OnLine(kLibrary, L"#L SET USER +4930999 BUDDYSTATUS 2");
    // The peer that asked gets the notification as well, behind its reply; the other peer gets the
    // notification alone.
    EXPECT_EQ((Lines{L"#L OK", L"USER +4930999 BUDDYSTATUS 2"}), To(fx, kLibrary));
    EXPECT_EQ(Lines{L"USER +4930999 BUDDYSTATUS 2"}, To(fx, kControl));
    // The user did not exist before the SET line, so finding it shows that the request created it.
    EXPECT_EQ(L"2", engine.state().FindUser(L"+4930999")->Get(L"BUDDYSTATUS"));

    EXPECT_EQ(L"#L INVITATIONPATH 5.1.0.100", Ask(L"#L GET INVITATIONPATH", kLibrary));
    EXPECT_EQ(L"#L STATUSVALUE 0", Ask(L"#L GET STATUSVALUE", kLibrary));
    EXPECT_EQ(L"#L OK", Ask(L"#L KEY PRESS NO", kLibrary));
}

// Message data is kept from the control peer, but an opened chat is reported to it, as the end of
// the test shows.
TEST_F(ClientEngineTest, MessagesGoToLibraryPeersOnly) {
    AttachControl();
    AttachLibrary();
    Effects fx = engine.OnSimLine(L"SIM CHAT MESSAGE alice Lunch at 12?");
    EXPECT_EQ(L"SIM OK 1 c1001", fx.sim_reply);
    EXPECT_TRUE(To(fx, kControl).empty());
    // An empty topic is sent as "TOPIC=" and not left out, so the set of fields stays the same.
    EXPECT_EQ(Lines{L"MESSAGEDATA 1 STATUS=RECEIVED FROM=alice BODY=Lunch%20at%2012? CHAT=c1001 TOPIC="},
              To(fx, kLibrary));

    // Ask accepts a single effect, so this also checks that a new topic is not announced to
    // anybody.
    EXPECT_EQ(L"#L OK", Ask(L"#L SET CHAT c1001 TOPIC Project X", kLibrary));
    fx = engine.OnLine(kLibrary, L"#L MESSAGE bob See you");
    // The first message to bob makes a one-to-one chat, c1002, and the reply names it. The sent
    // message comes back as data too, with the account's own handle as the sender.
    EXPECT_EQ((Lines{L"#L MESSAGE 2 CHAT c1002",
                     L"MESSAGEDATA 2 STATUS=SENT FROM=tolvo.user BODY=See%20you CHAT=c1002 TOPIC="}),
              To(fx, kLibrary));
    EXPECT_EQ(L"#L CHATDATA c1001 TOPIC=Project%20X MEMBERS=alice", Ask(L"#L GET CHATDATA c1001", kLibrary));

    fx = engine.OnSimLine(L"SIM CHAT OPENED c1001");
    EXPECT_EQ(Lines{L"OPEN CHAT c1001"}, To(fx, kControl));
}

// Each status in the command produces its own line, in the order given, and the one voicemail
// keeps the number 1 throughout.
TEST_F(ClientEngineTest, Voicemails) {
    AttachLibrary();
    Effects fx = engine.OnSimLine(L"SIM VOICEMAIL bob BUFFERING PLAYING");
    EXPECT_EQ(L"SIM OK 1", fx.sim_reply);
    EXPECT_EQ((Lines{L"VOICEMAILDATA 1 STATUS=BUFFERING PARTNER_HANDLE=bob PARTNER_DISPNAME=Bob%20Jones",
                     L"VOICEMAILDATA 1 STATUS=PLAYING PARTNER_HANDLE=bob PARTNER_DISPNAME=Bob%20Jones"}),
              To(fx, kLibrary));
    EXPECT_EQ(L"#L VOICEMAILS 1", Ask(L"#L GET VOICEMAILS", kLibrary));
    fx = engine.OnLine(kLibrary, L"#L SET VOICEMAIL 1 STOPPLAYBACK");
    // The command word and the resulting status differ: STOPPLAYBACK leads to PLAYBACK_STOPPED.
    EXPECT_EQ((Lines{L"#L OK", L"VOICEMAILDATA 1 STATUS=PLAYBACK_STOPPED PARTNER_HANDLE=bob PARTNER_DISPNAME=Bob%20Jones"}),
              To(fx, kLibrary));
    EXPECT_EQ(L"SIM ERROR invalid voicemail status", Sim(L"SIM VOICEMAIL 1 STATUS LOUD"));
}

TEST_F(ClientEngineTest, OwnStatusLanguageAndBalance) {
    AttachControl();
    Effects fx = engine.OnLine(kControl, L"#30 SET USERSTATUS AWAY");
    EXPECT_EQ((Lines{L"#30 OK", L"USERSTATUS AWAY"}), To(fx, kControl));

    fx = engine.OnSimLine(L"SIM LANGUAGE de");
    EXPECT_EQ(Lines{L"UI_LANGUAGE de"}, To(fx, kControl));
    // The new language is also handed to the caller through the effects, apart from the line for
    // the peers.
    EXPECT_EQ(L"de", fx.language);
    EXPECT_EQ(L"#31 UI_LANGUAGE de", Ask(L"#31 GET UI_LANGUAGE"));

    fx = engine.OnSimLine(L"SIM BALANCE 3.75 USD");
    // The balance and its currency are two properties, so a single command gives two lines.
    EXPECT_EQ((Lines{L"PROFILE PSTN_BALANCE 3.75", L"PROFILE PSTN_BALANCE_CURRENCY USD"}), To(fx, kControl));
    EXPECT_EQ(L"SIM ERROR invalid language code", Sim(L"SIM LANGUAGE d/e"));
}

TEST_F(ClientEngineTest, LogoutAndLogin) {
    AttachControl();
    EXPECT_EQ(Lines{L"CONNSTATUS LOGGEDOUT"}, To(engine.OnSimLine(L"SIM CONNSTATUS LOGGEDOUT"), kControl));
    // While logged out, questions about the account fail, but the connection status must still be
    // answered so that a peer can learn why.
    EXPECT_EQ(L"#1 ERROR 5 not logged in", Ask(L"#1 GET CURRENTUSERHANDLE"));
    EXPECT_EQ(L"#2 CONNSTATUS LOGGEDOUT", Ask(L"#2 GET CONNSTATUS"));

    const Effects fx = engine.OnSimLine(L"SIM LOGIN other.user");
    // A login attaches the peers anew before it reports the status and the user, so the order of
    // the three lines matters.
    EXPECT_EQ((Lines{L"ATTACH 0", L"CONNSTATUS ONLINE", L"CURRENTUSERHANDLE other.user"}), To(fx, kControl));
    EXPECT_EQ(L"#3 CURRENTUSERHANDLE other.user", Ask(L"#3 GET CURRENTUSERHANDLE"));
}

// Even a line that is no valid request is refused, so the hang is checked before the line is
// looked at. The test channel has to keep working, since it is the way to end the hang.
TEST_F(ClientEngineTest, HungClientRefusesAllButTheControlChannel) {
    AttachControl();
    Sim(L"SIM HANG ON");
    EXPECT_TRUE(engine.OnLine(kControl, L"#1 PING").refused);
    EXPECT_TRUE(engine.OnLine(kControl, L"not even a line").refused);
    EXPECT_EQ(L"SIM OK", Sim(L"SIM HANG OFF"));
    EXPECT_EQ(L"#2 PONG", Ask(L"#2 PING"));
}

TEST_F(ClientEngineTest, QuitTellsEveryPeerAfterTheReply) {
    AttachControl();
    AttachLibrary();
    const Effects fx = engine.OnSimLine(L"SIM QUIT");
    // The reply travels in sim_reply and is not counted here; the two effects are the farewells to
    // the two peers.
    ASSERT_EQ(2u, fx.out.size());
    EXPECT_EQ(L"SIM OK", fx.sim_reply);
    EXPECT_EQ((Lines{L"ATTACH 3"}), To(fx, kControl));
    EXPECT_EQ((Lines{L"ATTACH 3"}), To(fx, kLibrary));
    EXPECT_TRUE(fx.quit);
}

// A lost peer is forgotten completely: it gets no notifications and no longer appears in the list
// of peers.
TEST_F(ClientEngineTest, LostPeersGetNothingMore) {
    AttachControl();
    engine.OnPeerLost(kControl);
    EXPECT_TRUE(engine.OnSimLine(L"SIM USERSTATUS DND").out.empty());
    EXPECT_EQ(L"SIM OK", Sim(L"SIM GET PEERS"));
}

// Every start is recorded as its raw command line, while actions() holds what was made of it. The
// first start carries neither a URI nor a file, so it changes the window state and leaves no
// action.
TEST_F(ClientEngineTest, StartsAreRecordedAndCarriedOut) {
    AttachControl();
    Effects fx = engine.OnStart(LR"("Z:\bin\tolvo.exe" /nosplash /minimized)", true);
    EXPECT_EQ(Lines{LR"("Z:\bin\tolvo.exe" /nosplash /minimized)"}, fx.new_starts);
    EXPECT_EQ(L"MINIMIZED", engine.state().window_state);

    // The argument is quoted as a whole, switch included, and the start places a real call that
    // attached peers hear about.
    fx = engine.OnStart(LR"(tolvo.exe "/uri:tolvo:bob?call&origin=OLTB")", false);
    EXPECT_EQ(Lines{L"CALL 1 STATUS ROUTING"}, To(fx, kControl));
    // The "&" stands before the "?", so it belongs to the target and makes the handle invalid. The
    // start is still recorded, as an invalid URI.
    fx = engine.OnStart(LR"(tolvo.exe "/uri:tolvo:a&b?call")", false);
    EXPECT_TRUE(fx.out.empty());
    engine.OnStart(LR"(tolvo.exe /sendto: "C:\mail\a b.txt")", false);
    engine.OnStart(LR"(tolvo.exe "/uri:TOLVO:alice;bob?sms")", false);

    EXPECT_EQ((Lines{L"URI CALL bob origin=OLTB", L"URI INVALID tolvo:a&b?call", LR"(SENDTO C:\mail\a b.txt)", L"URI SMS alice;bob"}),
              engine.actions());
    // The command lines are joined by commas, so each is escaped first: blanks become %20, "="
    // becomes %3D and ";" becomes %3B. Quotes and "&" stay as they are.
    EXPECT_EQ(L"SIM OK \"Z:\\bin\\tolvo.exe\"%20/nosplash%20/minimized,"
              L"tolvo.exe%20\"/uri:tolvo:bob?call&origin%3DOLTB\","
              L"tolvo.exe%20\"/uri:tolvo:a&b?call\","
              L"tolvo.exe%20/sendto:%20\"C:\\mail\\a%20b.txt\","
              L"tolvo.exe%20\"/uri:TOLVO:alice%3Bbob?sms\"",
              Sim(L"SIM GET STARTS"));
}

// Without a filter every process is accepted. Once 7 is set, it may stand anywhere in the list of
// process ids, so {42, 7, 1} passes although 42 comes first.
TEST_F(ClientEngineTest, PeerFilterFollowsTheProcessTree) {
    EXPECT_TRUE(engine.AcceptsProcessTree({42}));
    EXPECT_EQ(L"SIM OK", Sim(L"SIM PEERPID 7"));
    EXPECT_TRUE(engine.AcceptsProcessTree({7}));
    EXPECT_FALSE(engine.AcceptsProcessTree({42}));
    // A process started by the test (a host that loads the library) is the test's.
    EXPECT_TRUE(engine.AcceptsProcessTree({42, 7, 1}));
    EXPECT_FALSE(engine.AcceptsProcessTree({42, 9, 1}));
}

}  // namespace
}  // namespace tolvo
