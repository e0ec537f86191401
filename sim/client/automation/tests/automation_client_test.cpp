// Tolvo4COM as the suite uses it: the registered library, created by ProgID in this
// thread's apartment, attached to a real tolvo.exe, events arriving through this thread's
// message loop. The client is driven through its test channel by a peer of the test's own.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Tolvo4COM.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/testing/hresult.h"
#include "kit/win/handle.h"
#include "sim/client/automation/tests/event_recorder.h"
#include "sim/client/protocol/line.h"
#include "sim/client/protocol/record.h"
#include "sim/client/testing/client_process.h"
#include "sim/client/testing/test_peer.h"

using kit::com::Bstr;
using kit::com::ComPtr;
using tolvo4com::testing::EventConnection;
using tolvo4com::testing::RecordedEvent;

namespace {

// Upper limit for a single wait. Waiting ends as soon as its condition holds, so a generous value
// costs time only when something fails. It has to stay well above the 1000 ms that some tests give
// the library as its own time limit.
constexpr DWORD kTimeoutMs = 10000;
// The empty wide literal in front makes the joined literal wide, although the macro supplies a
// narrow one.
const std::wstring kExe = L"" TOLVO_BINARY_DIR "/bin/tolvo.exe";
const std::wstring kFixture = L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini";

// With start position 0, rfind can match at the beginning only and does not search the rest of the
// text.
bool StartsWith(const std::wstring& text, const std::wstring& prefix) { return text.rfind(prefix, 0) == 0; }

// The text a getter hands out, e.g. Text([&](BSTR* t) { return user->get_City(t); }).
template <class Get>
std::wstring Text(Get get) {
    Bstr text;
    // A non-fatal check, because a fatal one returns without a value and this function has to give
    // one. A failed getter is recorded and the test goes on with whatever text holds.
    EXPECT_HR(S_OK, get(text.put()));
    return text.str();
}

// The library object of a test, its events, and the test's own peer for the client's test
// channel. The client is started by each test (some start it late).
class AutomationTest : public ::testing::Test {
protected:
    // The object has to exist before the sink can be connected to it. Creation by ProgID goes
    // through the registry, so the tests need the library to be registered on the machine.
    void SetUp() override {
        ASSERT_HR(S_OK, kit::com::create_instance(L"Tolvo4COM.Tolvo", tolvo));
        connection = std::make_unique<EventConnection>(tolvo.get(), &events);
        ASSERT_TRUE(connection->connected());
    }
    void TearDown() override {
        // The sink is disconnected while the library object still exists; after that the test
        // gives up its own reference to the object.
        connection.reset();
        tolvo = nullptr;
    }

    void StartClient() {
        ASSERT_TRUE(client.Start(L" /nosplash /minimized", kTimeoutMs)) << "the client did not come up";
        // The peer is bound to the process just started before it looks for a client, so another
        // tolvo.exe running on the machine is not mistaken for it.
        peer.AcceptOnlyProcess(client.pid());
        peer.Discover();
        // Here the test's own peer is attached, not the library. Sim() and peer.Request() depend
        // on this link, and a test attaches the library separately.
        ASSERT_EQ(std::optional<unsigned>(0u), peer.WaitForAttachStatus(kTimeoutMs));
    }

    // Starts the client and attaches the library, waiting in the call.
    void Attach() {
        StartClient();
        ASSERT_HR(S_OK, tolvo->Attach(5, VARIANT_TRUE));
        // Attach has already returned as attached, but its event is still to come through the
        // message loop. Waiting for it here keeps it from turning up later among the events a test
        // counts.
        ASSERT_TRUE(WaitForAttachmentStatus(casAttached));
        // Tests that begin with Attach() therefore count their events from zero.
        events.clear();
    }

    bool WaitForAttachmentStatus(TClientAttachStatus status) {
        // Looks through the whole recorded list, not just new entries. A test that waits for a
        // status which may already have been recorded has to clear events first, or the wait
        // succeeds at once.
        return peer.PumpUntil(
            [&] {
                return std::any_of(events.begin(), events.end(),
                                   [&](const RecordedEvent& e) { return e.id == 4 && e.status == status; });
            },
            kTimeoutMs);
    }

    // Pumps this thread's messages until an event with id has been recorded (counted from
    // `from`); false after the time limit.
    bool WaitForEvent(DISPID id, size_t count = 1) {
        // The count is the total recorded since events was last cleared, not the number still to
        // come: after one call event, WaitForEvent(8, 3) waits for two more.
        return peer.PumpUntil(
            [&] {
                return static_cast<size_t>(std::count_if(events.begin(), events.end(),
                                                         [&](const RecordedEvent& e) { return e.id == id; })) >= count;
            },
            kTimeoutMs);
    }
    // Gives copies in order of arrival, so a result stays valid while further events are recorded.
    // It is empty when nothing has arrived, so front() and back() need a successful WaitForEvent
    // before them.
    std::vector<RecordedEvent> EventsOf(DISPID id) const {
        std::vector<RecordedEvent> of;
        for (const auto& e : events)
            if (e.id == id) of.push_back(e);
        return of;
    }

    std::wstring Sim(const std::wstring& command) {
        const auto reply = client.Sim(command);
        EXPECT_TRUE(reply && StartsWith(*reply, L"SIM OK")) << ::testing::PrintToString(command) << " -> "
                                                             << ::testing::PrintToString(reply.value_or(L"(none)"));
        // Drops "SIM OK" and the blank after it, seven characters: "SIM OK 12" gives "12", and a
        // bare "SIM OK" gives an empty text.
        return reply && reply->size() > 7 ? reply->substr(7) : L"";
    }
    // Runs body on a thread in a single-threaded apartment of its own, with the library
    // object marshalled to it, as the e-mail component's friends workers use it; this
    // thread pumps meanwhile (the object answers here). The body's result.
    HRESULT OnWorker(const std::function<HRESULT(ITolvo*)>& body) {
        IStream* stream = nullptr;
        // An interface pointer may not simply be used in another single-threaded apartment. The
        // stream carries it across, and the worker unpacks a proxy from it.
        HRESULT hr = CoMarshalInterThreadInterfaceInStream(IID_ITolvo, tolvo.get(), &stream);
        if (FAILED(hr)) return hr;
        // A manual-reset event that starts unset. Once set it stays set, so testing it in the pump
        // condition does not use the signal up.
        const kit::win::UniqueKernelHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        // This value remains when the worker cannot enter its apartment and the body does not run.
        HRESULT result = E_ABORT;
        std::thread worker([&] {
            if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
                ComPtr<ITolvo> proxy;
                result = CoGetInterfaceAndReleaseStream(stream, IID_ITolvo, proxy.put_void());
                if (SUCCEEDED(result)) result = body(proxy.get());
                // The proxy belongs to this apartment and has to be released before CoUninitialize
                // closes it.
                proxy = nullptr;
                CoUninitialize();
            }
            SetEvent(done.get());
        });
        // The worker's calls reach the library object as messages to this thread. Joining straight
        // away would stop the pump, and the worker's first call would wait for an answer that
        // cannot come.
        const bool ended = peer.PumpUntil([&] { return WaitForSingleObject(done.get(), 0) == WAIT_OBJECT_0; },
                                          kTimeoutMs, done.get());
        worker.join();
        // Read after the join, so the worker is no longer writing result. A body that overran the
        // time limit counts as E_ABORT even if it finished afterwards.
        return ended ? result : E_ABORT;
    }

    std::vector<std::wstring> Actions() {
        std::vector<std::wstring> actions;
        // The reply is a list of encoded values. It is split first and decoded item by item, and
        // an item that cannot be decoded becomes "(bad)", so it shows up in a comparison instead
        // of vanishing.
        for (const auto& item : tolvo::SplitList(Sim(L"GET ACTIONS")))
            actions.push_back(tolvo::DecodeValue(item).value_or(L"(bad)"));
        return actions;
    }

    // Members are destroyed in reverse order: the connection goes before the events it records
    // into, and the client process object goes last.
    tolvo::testing::ClientProcess client{kExe, kFixture};
    tolvo::testing::TestPeer peer;
    ComPtr<ITolvo> tolvo;
    std::vector<RecordedEvent> events;
    std::unique_ptr<EventConnection> connection;
};

TEST_F(AutomationTest, AttachReportsThroughTheMessageLoopOnly) {
    // Starts with a value that is not expected, so a getter that returns S_OK without writing its
    // result is noticed. Other tests here preset their variables in the same way.
    TClientAttachStatus status = casAttached;
    ASSERT_HR(S_OK, tolvo->get_AttachmentStatus(&status));
    EXPECT_EQ(casNotAvailable, status);
    // The client announces itself when it starts: available, not attached.
    StartClient();
    ASSERT_TRUE(WaitForAttachmentStatus(casAvailable));
    ASSERT_HR(S_OK, tolvo->get_AttachmentStatus(&status));
    EXPECT_EQ(casAvailable, status);
    // Removes the "available" event, so that an empty list after Attach proves that nothing fired
    // during the call.
    events.clear();

    ASSERT_HR(S_OK, tolvo->Attach(5, VARIANT_TRUE));
    EXPECT_TRUE(events.empty()) << "an event fired inside Attach";
    ASSERT_HR(S_OK, tolvo->get_AttachmentStatus(&status));
    // The property is already up to date when Attach returns, while the event that tells of it
    // arrives with the next pumping.
    EXPECT_EQ(casAttached, status);
    ASSERT_TRUE(WaitForEvent(4));
    EXPECT_EQ(casAttached, EventsOf(4).front().status);

    // The client sees a library peer, attached.
    const std::wstring peers = Sim(L"GET PEERS");
    // The list comes from the client, so this checks the attachment from the other side and not
    // just by the library's own word.
    EXPECT_NE(std::wstring::npos, peers.find(L":library:")) << ::testing::PrintToString(peers);
}

TEST_F(AutomationTest, ReadsTheFriends) {
    Attach();
    ComPtr<ITolvoUserCollection> friends;
    ASSERT_HR(S_OK, tolvo->get_Friends(friends.put()));
    long count = 0;
    ASSERT_HR(S_OK, friends->get_Count(&count));
    // One row for each friend, in the order in which the collection must return them. The client
    // gets these people from the fixture, so a change there has to be made here too.
    struct Friend {
        const wchar_t* handle;
        const wchar_t* full_name;
        TClientOnlineStatus online;
        bool phone_number;
    } expected[] = {
        {L"alice.smith", L"Alice Smith", colsOnline, false},
        {L"bob.jones", L"Bob Jones", colsAway, false},
        {L"claire.martin", L"Claire Martin", colsOffline, false},
        {L"dmitri.ivanov", L"Dmitri Ivanov", colsDoNotDisturb, false},
        {L"emma.rossi", L"Emma Rossi", colsNotAvailable, false},
        {L"frank.miller", L"Frank Miller", colsOffline, false},
        {L"hana.sato", L"Hana Sato", colsTolvoMe, false},
        {L"+4989123456", L"Office Munich", colsTolvoOut, true},
    };
    // Fatal on purpose: the loop below uses count to index expected.
    ASSERT_EQ(static_cast<long>(std::size(expected)), count);
    for (long i = 0; i < count; ++i) {
        ComPtr<ITolvoUser> user;
        // The collection counts from 1 and the array from 0.
        ASSERT_HR(S_OK, friends->get_Item(i + 1, user.put()));
        EXPECT_EQ(expected[i].handle, Text([&](BSTR* t) { return user->get_Handle(t); }));
        EXPECT_EQ(expected[i].full_name, Text([&](BSTR* t) { return user->get_FullName(t); }));
        TClientOnlineStatus online = colsUnknown;
        EXPECT_HR(S_OK, user->get_OnlineStatus(&online));
        EXPECT_EQ(expected[i].online, online) << i;
        VARIANT_BOOL phone = VARIANT_TRUE;
        EXPECT_HR(S_OK, user->get_IsPhoneNumber(&phone));
        EXPECT_EQ(expected[i].phone_number ? VARIANT_TRUE : VARIANT_FALSE, phone) << i;
        TClientRelationship relationship = crelUnknown;
        EXPECT_HR(S_OK, user->get_Relationship(&relationship));
        EXPECT_EQ(crelFriend, relationship) << i;
    }
    ComPtr<ITolvoUser> none;
    // Both neighbours of the valid range 1 to 8 are refused: 0 and 9.
    EXPECT_HR(E_INVALIDARG, friends->get_Item(0, none.put()));
    EXPECT_HR(E_INVALIDARG, friends->get_Item(count + 1, none.put()));
}

TEST_F(AutomationTest, UserPropertiesAndTheSecondInterface) {
    Attach();
    ComPtr<ITolvoUser> alice;
    ASSERT_HR(S_OK, tolvo->get_User(Bstr(L"alice.smith").get(), alice.put()));
    EXPECT_EQ(L"Alice", Text([&](BSTR* t) { return alice->get_DisplayName(t); }));
    EXPECT_EQ(L"+4930123456", Text([&](BSTR* t) { return alice->get_OfficePhone(t); }));
    EXPECT_EQ(L"+491701234567", Text([&](BSTR* t) { return alice->get_MobilePhone(t); }));
    // A number that is not set is an empty text with S_OK, not an error; Text() checks the result
    // code as well.
    EXPECT_EQ(L"", Text([&](BSTR* t) { return alice->get_HomePhone(t); }));
    EXPECT_EQ(L"Berlin", Text([&](BSTR* t) { return alice->get_City(t); }));
    DATE birthday = 0;
    EXPECT_HR(S_OK, alice->get_Birthday(&birthday));
    // An OLE date counts days from 30 December 1899. 1 January 1980 is 29221, and 12 April lies
    // 102 days later in that leap year, which gives 29323.
    EXPECT_DOUBLE_EQ(29323.0, birthday);  // 12 April 1980
    TClientUserSex sex = csexUnknown;
    EXPECT_HR(S_OK, alice->get_Sex(&sex));
    EXPECT_EQ(csexFemale, sex);

    // The same object answers for a second interface, whose getters take a handle instead of
    // needing a user object first.
    ComPtr<ITolvoUserInfo> info = tolvo.try_query<ITolvoUserInfo>();
    ASSERT_TRUE(info);
    Bstr text;
    EXPECT_HR(S_OK, info->get_SmsNumber(Bstr(L"alice.smith").get(), text.put()));
    EXPECT_EQ(L"+491701234567", text.str());
    EXPECT_HR(S_OK, info->get_SmsNumber(Bstr(L"claire.martin").get(), text.put()));
    EXPECT_EQ(L"", text.str()) << "no mobile number: not usable for SMS";
    TClientRelationship relationship = crelUnknown;
    EXPECT_HR(S_OK, info->get_Relationship(Bstr(L"karl.weber").get(), &relationship));
    // This user is not among the friends, yet the client knows him from its directory, which makes
    // him crelKnown and not crelNone.
    EXPECT_EQ(crelKnown, relationship);
    VARIANT_BOOL voicemail = VARIANT_FALSE;
    EXPECT_HR(S_OK, info->get_CanLeaveVoicemail(Bstr(L"bob.jones").get(), &voicemail));
    EXPECT_EQ(VARIANT_TRUE, voicemail);
    EXPECT_HR(S_OK, info->get_FullName(Bstr(L"karl.weber").get(), text.put()));
    EXPECT_EQ(L"Karl Weber", text.str());

    // A handle that would add words to the line is refused before anything is sent.
    ComPtr<ITolvoUser> bad;
    EXPECT_HR(E_INVALIDARG, tolvo->get_User(Bstr(L"bob jones").get(), bad.put()));
    EXPECT_HR(E_INVALIDARG, info->get_FullName(Bstr(L"bob\r\nSIM QUIT").get(), text.put()));

    // Asking for contact.
    ComPtr<ITolvoUser> lena;
    ASSERT_HR(S_OK, tolvo->get_User(Bstr(L"lena.berg").get(), lena.put()));
    // A caller can ask for contact but cannot declare somebody a friend, so crelRequested is
    // accepted and crelFriend is refused.
    EXPECT_HR(E_INVALIDARG, lena->put_Relationship(crelFriend));
    EXPECT_HR(S_OK, lena->put_Relationship(crelRequested));
    const auto actions = Actions();
    // Searches the list for the request, so other recorded actions do not disturb the check.
    // crelRequested travels as the number 2.
    EXPECT_NE(actions.end(), std::find(actions.begin(), actions.end(), L"SET USER lena.berg BUDDYSTATUS 2"));
}

// What the library knows of a user follows every change the client reports, and its own.
TEST_F(AutomationTest, UserDataFollowsEveryChange) {
    Attach();
    ComPtr<ITolvoUserInfo> info = tolvo.try_query<ITolvoUserInfo>();
    ASSERT_TRUE(info);
    // Both helpers ask the library afresh by handle at each call, so no user object of the test
    // can hold on to an old value.
    const auto relationship = [&](const wchar_t* handle) {
        TClientRelationship code = crelUnknown;
        EXPECT_HR(S_OK, info->get_Relationship(Bstr(handle).get(), &code));
        return code;
    };
    const auto city = [&](const wchar_t* handle) {
        Bstr text;
        EXPECT_HR(S_OK, info->get_City(Bstr(handle).get(), text.put()));
        return text.str();
    };

    // Its own request for contact, read back at once (the client's notice comes later).
    EXPECT_EQ(crelNone, relationship(L"+4930999888"));
    ComPtr<ITolvoUser> number;
    ASSERT_HR(S_OK, tolvo->get_User(Bstr(L"+4930999888").get(), number.put()));
    ASSERT_HR(S_OK, number->put_Relationship(crelRequested));
    EXPECT_EQ(crelRequested, relationship(L"+4930999888"));

    // Changes of a directory user and of a friend, told by the client.
    EXPECT_EQ(L"Zurich", city(L"karl.weber"));
    EXPECT_EQ(L"Berlin", city(L"alice.smith"));
    Sim(L"USER karl.weber CITY Hamburg");
    // The condition repeats the query while messages are pumped, because the client's notice may
    // reach the library after Sim() has returned.
    EXPECT_TRUE(peer.PumpUntil([&] { return city(L"karl.weber") == L"Hamburg"; }, kTimeoutMs));
    // A city with blanks, which has to arrive whole and not just as its first word.
    Sim(L"USER alice.smith CITY Rio de Janeiro");
    EXPECT_TRUE(peer.PumpUntil([&] { return city(L"alice.smith") == L"Rio de Janeiro"; }, kTimeoutMs));

    // A directory user who becomes a friend, and a friend who is removed.
    EXPECT_EQ(crelKnown, relationship(L"lena.berg"));
    EXPECT_EQ(crelFriend, relationship(L"bob.jones"));
    Sim(L"FRIEND ADD lena.berg");
    Sim(L"FRIEND REMOVE bob.jones");
    EXPECT_TRUE(peer.PumpUntil([&] { return relationship(L"lena.berg") == crelFriend; }, kTimeoutMs));
    EXPECT_EQ(crelNone, relationship(L"bob.jones"));
}

TEST_F(AutomationTest, PlacedCallReportsItsStatusesInOrder) {
    Attach();
    // Starts tolvo.exe a second time with a call link. That process has to end with exit code 0,
    // and the call then shows up in the client that is already running.
    const std::wstring uri_start = L"\"" + client.exe() + L"\" \"/uri:tolvo:bob.jones?call&origin=OLTB\"";
    ASSERT_EQ(std::optional<DWORD>(0), client.RunAnother(uri_start, kTimeoutMs));
    ASSERT_TRUE(WaitForEvent(8));
    const long id = EventsOf(8).front().object_id;
    // Two statuses in one command. Together with the routing event already received they make the
    // three that the next line waits for.
    Sim(L"CALL " + std::to_wstring(id) + L" STATUS RINGING INPROGRESS");
    ASSERT_TRUE(WaitForEvent(8, 3));

    ComPtr<ITolvoCallCollection> calls;
    ASSERT_HR(S_OK, tolvo->get_ActiveCalls(calls.put()));
    long count = 0;
    ASSERT_HR(S_OK, calls->get_Count(&count));
    ASSERT_EQ(1, count);
    ComPtr<ITolvoCall> call;
    ASSERT_HR(S_OK, calls->get_Item(1, call.put()));
    TClientCallStatus status = ccsUnknown;
    EXPECT_HR(S_OK, call->get_Status(&status));
    EXPECT_EQ(ccsInProgress, status);
    // Ending the call through the library leads to the fourth and last status event.
    EXPECT_HR(S_OK, call->End());
    ASSERT_TRUE(WaitForEvent(8, 4));

    const auto statuses = EventsOf(8);
    std::vector<long> got;
    for (const auto& e : statuses) {
        got.push_back(e.status);
        // The id, the partner and the type have to stay the same through the whole life of the
        // call.
        EXPECT_EQ(id, e.object_id);
        EXPECT_EQ(L"bob.jones", e.partner);
        EXPECT_EQ(cctOutgoingUser, e.type);
    }
    EXPECT_EQ((std::vector<long>{ccsRouting, ccsRinging, ccsInProgress, ccsFinished}), got);
    // A new collection is fetched because the earlier one is a list made at the time it was asked
    // for. The finished call must be missing from the new one.
    ASSERT_HR(S_OK, tolvo->get_ActiveCalls(calls.put()));
    ASSERT_HR(S_OK, calls->get_Count(&count));
    EXPECT_EQ(0, count);
}

TEST_F(AutomationTest, IncomingCallsRaiseTheEvent) {
    Attach();
    struct Row {
        const wchar_t* partner;
        TClientCallType type;
    } rows[] = {{L"alice.smith", cctIncomingUser}, {L"+4930123456", cctIncomingPstn}};
    // WaitForEvent counts from the start of the test, so the expected total grows by one with each
    // row.
    size_t seen = 0;
    for (const auto& row : rows) {
        // The client answers with the id of the new call, which must be the id that the event
        // carries.
        const std::wstring id = Sim(std::wstring(L"CALL INCOMING ") + row.partner);
        ASSERT_TRUE(WaitForEvent(8, ++seen)) << row.partner;
        const RecordedEvent e = EventsOf(8).back();
        EXPECT_EQ(id, std::to_wstring(e.object_id));
        EXPECT_EQ(ccsRinging, e.status);
        // The type follows from the partner: a handle makes a user call, a telephone number a PSTN
        // call.
        EXPECT_EQ(row.type, e.type);
        EXPECT_EQ(row.partner, e.partner);
    }
}

TEST_F(AutomationTest, ChatMessagesGoToTheClientAndComeBack) {
    Attach();
    ComPtr<ITolvoMessage> message;
    ASSERT_HR(S_OK, tolvo->SendChatMessage(Bstr(L"bob.jones").get(), Bstr(L"Hello Bob, see you at 10").get(),
                                           message.put()));
    EXPECT_TRUE(EventsOf(11).empty()) << "an event fired inside SendChatMessage";
    ComPtr<ITolvoChat> chat;
    ASSERT_HR(S_OK, message->get_Chat(chat.put()));
    // The topic is set after the message has been sent, and the message's record below must still
    // show it.
    ASSERT_HR(S_OK, chat->put_Topic(Bstr(L"Meeting plan").get()));
    Bstr name;
    ASSERT_HR(S_OK, chat->get_Name(name.put()));
    long id = 0;
    ASSERT_HR(S_OK, message->get_Id(&id));

    // The client holds the message as sent, in that chat.
    const auto data = peer.Request(L"GET MESSAGEDATA " + std::to_wstring(id), kTimeoutMs);
    ASSERT_TRUE(data);
    // Skips two words to reach the record. In "MESSAGEDATA 7 X" the inner find gives the blank at
    // 11, the outer one the blank at 13, and the record starts at 14.
    const auto record = tolvo::ParseRecord(data->substr(data->find(L' ', data->find(L' ') + 1) + 1));
    ASSERT_TRUE(record) << ::testing::PrintToString(*data);
    EXPECT_EQ(L"Hello Bob, see you at 10", tolvo::FindField(*record, L"BODY").value_or(L""));
    EXPECT_EQ(name.str(), tolvo::FindField(*record, L"CHAT").value_or(L""));
    EXPECT_EQ(L"Meeting plan", tolvo::FindField(*record, L"TOPIC").value_or(L""));

    // A message from Alice arrives as event 11 with status 2.
    Sim(L"CHAT MESSAGE alice.smith Hi there");
    // Event 11 is also raised for messages the library sends, so the wait looks for the received
    // status and not for a number of events.
    ASSERT_TRUE(peer.PumpUntil(
        [&] {
            const auto of = EventsOf(11);
            return std::any_of(of.begin(), of.end(), [](const RecordedEvent& e) { return e.status == cmsReceived; });
        },
        kTimeoutMs));
    for (const auto& e : EventsOf(11)) {
        if (e.status != cmsReceived) continue;
        EXPECT_EQ(L"alice.smith", e.partner);
        EXPECT_EQ(L"Hi there", e.text);
    }

    // An empty message is refused as an invalid argument.
    EXPECT_HR(E_INVALIDARG, tolvo->SendChatMessage(Bstr(L"bob.jones").get(), Bstr(L"").get(), message.put()));
}

TEST_F(AutomationTest, CommandsReplyThroughEventTwo) {
    Attach();
    ComPtr<ITolvoCommand> command;
    // The number 10004 marks the reply, "USERS " is the start the reply must have, and
    // VARIANT_FALSE makes SendCommand return without waiting.
    ASSERT_HR(S_OK, tolvo->CreateCommand(10004, Bstr(L"SEARCH USERS alice@example.com").get(), Bstr(L"USERS ").get(),
                                         VARIANT_FALSE, 0, command.put()));
    ASSERT_HR(S_OK, tolvo->SendCommand(command.get()));
    EXPECT_TRUE(events.empty()) << "the reply came inside SendCommand";
    ASSERT_TRUE(WaitForEvent(2));
    EXPECT_EQ(10004, EventsOf(2).front().object_id);
    // The reply text is the number with "#" in front, followed by the client's own reply. The
    // command object keeps the same text, as read below.
    EXPECT_EQ(L"#10004 USERS alice.smith,karl.weber", EventsOf(2).front().text);
    Bstr reply;
    ASSERT_HR(S_OK, command->get_Reply(reply.put()));
    EXPECT_EQ(L"#10004 USERS alice.smith,karl.weber", reply.str());

    // Blocking: the reply is there when SendCommand returns; a reply not as expected fails.
    ASSERT_HR(S_OK, tolvo->CreateCommand(0, Bstr(L"OPEN CHAT bob.jones").get(), Bstr(L"OPEN CHAT ").get(),
                                         VARIANT_TRUE, 0, command.put()));
    EXPECT_HR(S_OK, tolvo->SendCommand(command.get()));
    ASSERT_HR(S_OK, tolvo->CreateCommand(0, Bstr(L"NO SUCH THING").get(), Bstr(L"OK").get(), VARIANT_TRUE, 0,
                                         command.put()));
    // The client answers with an error, which does not begin with "OK", so the call fails although
    // a reply has arrived.
    EXPECT_HR(TOLVO4COM_E_UNEXPECTED_REPLY, tolvo->SendCommand(command.get()));
    ASSERT_HR(S_OK, command->get_Reply(reply.put()));
    // The reply can still be read after the failure. "#0" comes from the command number 0, and
    // error code 2 stands for an unknown command.
    EXPECT_TRUE(StartsWith(reply.str(), L"#0 ERROR 2")) << ::testing::PrintToString(reply.str());

    ComPtr<ITolvoUserCollection> found;
    ASSERT_HR(S_OK, tolvo->SearchUsersByEmail(Bstr(L"alice@example.com").get(), found.put()));
    long count = 0;
    ASSERT_HR(S_OK, found->get_Count(&count));
    EXPECT_EQ(2, count);
    ASSERT_HR(S_OK, tolvo->SearchUsersByEmail(Bstr(L"nobody@example.com").get(), found.put()));
    ASSERT_HR(S_OK, found->get_Count(&count));
    // A search without a hit succeeds with an empty collection.
    EXPECT_EQ(0, count);
}

TEST_F(AutomationTest, AccountWindowAndDialogRequests) {
    Attach();
    Bstr text;
    ASSERT_HR(S_OK, tolvo->get_CurrentUserHandle(text.put()));
    EXPECT_EQ(L"tolvo.user", text.str());
    ASSERT_HR(S_OK, tolvo->get_InvitationPath(text.put()));
    EXPECT_EQ(L"5.1.0.100", text.str());
    // Preset to -1 so that the expected 0 has to come from the getter.
    long gate = -1;
    ASSERT_HR(S_OK, tolvo->get_StatusValue(&gate));
    EXPECT_EQ(0, gate);

    TClientUserStatus status = cusUnknown;
    ASSERT_HR(S_OK, tolvo->get_CurrentUserStatus(&status));
    EXPECT_EQ(cusOnline, status);
    // Logging out is a status the client can have but not one that a caller can set here.
    EXPECT_HR(E_INVALIDARG, tolvo->put_CurrentUserStatus(cusLoggedOut));
    ASSERT_HR(S_OK, tolvo->put_CurrentUserStatus(cusAway));
    // The new status is readable at once, before its event has been pumped.
    ASSERT_HR(S_OK, tolvo->get_CurrentUserStatus(&status));
    EXPECT_EQ(cusAway, status);
    ASSERT_TRUE(WaitForEvent(5));
    EXPECT_EQ(cusAway, EventsOf(5).front().status);

    ComPtr<ITolvoSettings> settings;
    ASSERT_HR(S_OK, tolvo->get_Settings(settings.put()));
    ASSERT_HR(S_OK, settings->get_Language(text.put()));
    EXPECT_EQ(L"en", text.str());
    Sim(L"LANGUAGE de");
    ASSERT_TRUE(WaitForEvent(43));
    EXPECT_EQ(L"de", EventsOf(43).front().text);

    ComPtr<ITolvoClientWindow> window;
    ASSERT_HR(S_OK, tolvo->get_ClientWindow(window.put()));
    EXPECT_HR(S_OK, window->Focus());
    EXPECT_HR(S_OK, window->PressKey(Bstr(L"NO").get()));
    EXPECT_HR(S_OK, window->ReleaseKey(Bstr(L"NO").get()));
    EXPECT_HR(S_OK, window->OpenProfile(Bstr(L"bob.jones").get()));
    ComPtr<ITolvoDialog> dialog;
    ASSERT_HR(S_OK, tolvo->get_Dialog(dialog.put()));
    EXPECT_HR(S_OK, dialog->OpenAddContactSearch(Bstr(L"\"alice@example.com\"").get()));

    // Compared as a whole, so order and number count too. Focus() goes out as WINDOWSTATE NORMAL,
    // and setting the status earlier in the test leaves no entry. The quotes given to the search
    // are passed on unchanged.
    const std::vector<std::wstring> expected = {L"WINDOWSTATE NORMAL", L"KEY PRESS NO", L"KEY RELEASE NO",
                                                L"OPEN USERINFO bob.jones", L"OPEN ADDAFRIEND \"alice@example.com\""};
    EXPECT_EQ(expected, Actions());

    ComPtr<ITolvoConverter> converter;
    ASSERT_HR(S_OK, tolvo->get_Converter(converter.put()));
    ASSERT_HR(S_OK, converter->OnlineStatusText(colsDoNotDisturb, text.put()));
    EXPECT_EQ(L"Do Not Disturb", text.str());
}

TEST_F(AutomationTest, ChatsWithOneOrSeveralUsers) {
    Attach();
    ComPtr<ITolvoUserCollection> users;
    // The collection and its users are created by class, without going through the attached
    // object. ChatWithUsers therefore has to work from the handles that the users carry.
    ASSERT_HR(S_OK, kit::com::create_instance(L"Tolvo4COM.TolvoUserCollection", users));
    for (const wchar_t* handle : {L"alice.smith", L"bob.jones"}) {
        ComPtr<ITolvoUser> user;
        ASSERT_HR(S_OK, kit::com::create_instance(L"Tolvo4COM.TolvoUser", user));
        ASSERT_HR(S_OK, user->put_Handle(Bstr(handle).get()));
        Bstr name;
        EXPECT_HR(TOLVO4COM_E_NOT_ATTACHED, user->get_FullName(name.put())) << "a user made by class has only its handle";
        ASSERT_HR(S_OK, users->Add(user.get()));
    }
    ComPtr<ITolvoChat> chat;
    ASSERT_HR(S_OK, tolvo->ChatWithUsers(users.get(), chat.put()));
    ComPtr<ITolvoUserCollection> members;
    ASSERT_HR(S_OK, chat->get_Members(members.put()));
    long count = 0;
    ASSERT_HR(S_OK, members->get_Count(&count));
    // The members are the two users given.
    EXPECT_EQ(2, count);
    ComPtr<ITolvoMessage> message;
    EXPECT_HR(S_OK, chat->SendText(Bstr(L"Agenda").get(), message.put()));
    EXPECT_HR(S_OK, chat->OpenWindow());

    ComPtr<ITolvoChat> single;
    ASSERT_HR(S_OK, tolvo->ChatWithUser(Bstr(L"emma.rossi").get(), single.put()));
    Bstr a, b;
    ASSERT_HR(S_OK, chat->get_Name(a.put()));
    ASSERT_HR(S_OK, single->get_Name(b.put()));
    // Different names show that the second request made or found a chat of its own instead of
    // returning the group chat.
    EXPECT_NE(a.str(), b.str());

    ASSERT_HR(S_OK, users->RemoveAll());
    // A chat needs at least one user, so the emptied collection is refused.
    EXPECT_HR(E_INVALIDARG, tolvo->ChatWithUsers(users.get(), chat.put()));
}

TEST_F(AutomationTest, VoicemailStatusesAndStoppingPlayback) {
    Attach();
    const std::wstring id = Sim(L"VOICEMAIL bob.jones PLAYING");
    ASSERT_TRUE(WaitForEvent(15));
    EXPECT_EQ(cvmsPlaying, EventsOf(15).front().status);
    EXPECT_EQ(L"bob.jones", EventsOf(15).front().partner);
    ComPtr<ITolvoVoicemailCollection> voicemails;
    ASSERT_HR(S_OK, tolvo->get_Voicemails(voicemails.put()));
    ComPtr<ITolvoVoicemail> voicemail;
    ASSERT_HR(S_OK, voicemails->get_Item(1, voicemail.put()));
    long got = 0;
    ASSERT_HR(S_OK, voicemail->get_Id(&got));
    // Confirms that item 1 is the voicemail just created, before playback is stopped on it.
    EXPECT_EQ(id, std::to_wstring(got));
    ASSERT_HR(S_OK, voicemail->StopPlayback());
    // The second event in total; the first was the playing status.
    ASSERT_TRUE(WaitForEvent(15, 2));
    EXPECT_EQ(cvmsPlaybackStopped, EventsOf(15).back().status);
}

TEST_F(AutomationTest, QuittingClientDetaches) {
    Attach();
    // Sim() expects an answer, so the client has to reply before it goes away.
    Sim(L"QUIT");
    ASSERT_TRUE(WaitForAttachmentStatus(casNotAvailable));
    // WaitForExit(0) merely polls, which lets this thread keep pumping until the process has
    // ended.
    EXPECT_TRUE(peer.PumpUntil([&] { return client.WaitForExit(0).has_value(); }, kTimeoutMs, client.process()));
    Bstr handle;
    EXPECT_HR(TOLVO4COM_E_NOT_ATTACHED, tolvo->get_CurrentUserHandle(handle.put()));
}

TEST_F(AutomationTest, AClientStartedLaterMustBeAskedAgain) {
    ASSERT_HR(S_OK, tolvo->put_Timeout(1000));
    // The waiting form reports the missing client as its own result, after the shortened time
    // limit.
    EXPECT_HR(TOLVO4COM_E_TIMEOUT, tolvo->Attach(5, VARIANT_TRUE));
    // Without waiting the call succeeds at once, and the outcome arrives as event 4.
    ASSERT_HR(S_OK, tolvo->Attach(5, VARIANT_FALSE));
    ASSERT_TRUE(WaitForEvent(4));
    EXPECT_EQ(casNotAvailable, EventsOf(4).front().status);
    // Clears the failed attempts, so that what follows comes from the client starting.
    events.clear();

    // The client that starts says it is available (event 4, "attach again"), nothing more.
    StartClient();
    ASSERT_TRUE(WaitForAttachmentStatus(casAvailable));
    TClientAttachStatus status = casAttached;
    ASSERT_HR(S_OK, tolvo->get_AttachmentStatus(&status));
    EXPECT_EQ(casAvailable, status);
    Bstr handle;
    // Available is not attached: calls that need the client still fail until Attach is called
    // again.
    EXPECT_HR(TOLVO4COM_E_NOT_ATTACHED, tolvo->get_CurrentUserHandle(handle.put()));

    // As the e-mail component answers status 4: attach, without waiting.
    ASSERT_HR(S_OK, tolvo->Attach(5, VARIANT_FALSE));
    ASSERT_TRUE(WaitForAttachmentStatus(casAttached));
    EXPECT_HR(S_OK, tolvo->get_CurrentUserHandle(handle.put()));
}

TEST_F(AutomationTest, AKilledClientIsNoticedWhenItsProcessEnds) {
    Attach();
    // A killed process cannot send a farewell, unlike the client that is told to quit. The 9 is
    // merely the exit code it gets.
    ASSERT_TRUE(TerminateProcess(client.process(), 9));
    // No call is made: the library learns it from the process, and says so in event 4.
    ASSERT_TRUE(WaitForAttachmentStatus(casNotAvailable));
    TClientAttachStatus status = casAttached;
    ASSERT_HR(S_OK, tolvo->get_AttachmentStatus(&status));
    EXPECT_EQ(casNotAvailable, status);
    Bstr handle;
    EXPECT_HR(TOLVO4COM_E_NOT_ATTACHED, tolvo->get_CurrentUserHandle(handle.put()));
}

TEST_F(AutomationTest, UsedFromAnotherApartment) {
    Attach();
    // Runs on the worker thread and reports through its result, which OnWorker hands back to the
    // test. The return type is deduced, so each return has to give an HRESULT.
    const auto read_friends = [](ITolvo* remote) {
        ComPtr<ITolvoUserCollection> friends;
        HRESULT hr = remote->get_Friends(friends.put());
        if (FAILED(hr)) return hr;
        long count = 0;
        hr = friends->get_Count(&count);
        if (FAILED(hr)) return hr;
        // The eight friends of the fixture, as in ReadsTheFriends.
        if (count != 8) return E_UNEXPECTED;
        ComPtr<ITolvoUser> first;
        // The objects obtained from the library are used across the apartments too, not just the
        // one that was marshalled.
        hr = friends->get_Item(1, first.put());
        if (FAILED(hr)) return hr;
        Bstr name;
        hr = first->get_FullName(name.put());
        if (FAILED(hr)) return hr;
        if (name.str() != L"Alice Smith") return E_UNEXPECTED;
        ComPtr<ITolvoUserInfo> info;
        hr = remote->QueryInterface(IID_ITolvoUserInfo, info.put_void());
        if (FAILED(hr)) return hr;
        TClientRelationship relationship = crelUnknown;
        hr = info->get_Relationship(Bstr(L"alice.smith").get(), &relationship);
        if (FAILED(hr)) return hr;
        return relationship == crelFriend ? S_OK : E_UNEXPECTED;
    };
    EXPECT_HR(S_OK, OnWorker(read_friends));

    // Once the client is gone, the worker's calls fail instead of hanging.
    ASSERT_TRUE(TerminateProcess(client.process(), 9));
    // Waits until the library has noticed the end of the process, so that the calls fail for not
    // being attached and not by a time-out.
    ASSERT_TRUE(WaitForAttachmentStatus(casNotAvailable));
    EXPECT_HR(TOLVO4COM_E_NOT_ATTACHED, OnWorker(read_friends));
}

TEST_F(AutomationTest, AClientThatStopsAnsweringTimesCallsOut) {
    Attach();
    // Shortened so that the unanswered call below ends after about a second.
    ASSERT_HR(S_OK, tolvo->put_Timeout(1000));
    // Silences the client towards the library, while the test channel goes on working: MUTE OFF
    // has to be answered later.
    Sim(L"MUTE ON");
    Bstr handle;
    EXPECT_HR(TOLVO4COM_E_TIMEOUT, tolvo->get_CurrentUserHandle(handle.put()));
    // The process lives on: no detach; once it answers again, so does the library.
    EXPECT_TRUE(EventsOf(4).empty());
    Sim(L"MUTE OFF");
    EXPECT_HR(S_OK, tolvo->get_CurrentUserHandle(handle.put()));
    EXPECT_EQ(L"tolvo.user", handle.str());
}

TEST_F(AutomationTest, WithoutAClientCallsFail) {
    Bstr text;
    EXPECT_HR(TOLVO4COM_E_NOT_ATTACHED, tolvo->get_CurrentUserHandle(text.put()));
    ComPtr<ITolvoUserCollection> friends;
    EXPECT_HR(TOLVO4COM_E_NOT_ATTACHED, tolvo->get_Friends(friends.put()));
    // Invalid arguments are reported as such even while no client is attached.
    EXPECT_HR(E_INVALIDARG, tolvo->Attach(0, VARIANT_FALSE));
    EXPECT_HR(E_INVALIDARG, tolvo->put_Timeout(0));
    EXPECT_HR(E_INVALIDARG, tolvo->SendCommand(nullptr));
}

// The e-mail component's sink has no argument descriptions of its own: the registered type
// information of the events must carry them.
TEST(AutomationTypeLibrary, EventsAreDescribedInTheRegisteredLibrary) {
    ComPtr<ITypeLib> library;
    // Loads version 1.0 through the registry, so the test covers what is registered on the machine
    // and needs no running client.
    ASSERT_HR(S_OK, LoadRegTypeLib(LIBID_TOLVO4COMLib, 1, 0, 0, library.put()));
    ComPtr<ITypeInfo> events;
    ASSERT_HR(S_OK, library->GetTypeInfoOfGuid(DIID__ITolvoEvents, events.put()));
    struct Row {
        DISPID id;
        const wchar_t* name;
        short params;
        VARTYPE first;
    } rows[] = {{2, L"CommandReply", 1, VT_PTR},   {4, L"AttachmentStatus", 1, VT_USERDEFINED},
                {5, L"UserStatus", 1, VT_USERDEFINED}, {8, L"CallStatus", 2, VT_PTR},
                {11, L"MessageStatus", 2, VT_PTR}, {15, L"VoicemailStatus", 2, VT_PTR},
                {43, L"LanguageChanged", 1, VT_BSTR}};
    TYPEATTR* attr = nullptr;
    ASSERT_HR(S_OK, events->GetTypeAttr(&attr));
    // The structure belongs to the type information and must be given back, so the one value
    // needed is copied out first.
    const UINT functions = attr->cFuncs;
    events->ReleaseTypeAttr(attr);
    // Demands exactly the listed events, no fewer and no more, and keeps rows[i] inside the array
    // in the loop.
    ASSERT_EQ(std::size(rows), functions);
    for (UINT i = 0; i < functions; ++i) {
        FUNCDESC* desc = nullptr;
        ASSERT_HR(S_OK, events->GetFuncDesc(i, &desc));
        Bstr name;
        events->GetDocumentation(desc->memid, name.put(), nullptr, nullptr, nullptr);
        // Compared by position, so the rows have to stand in the order in which the library lists
        // the events.
        EXPECT_EQ(rows[i].id, desc->memid) << i;
        EXPECT_EQ(rows[i].name, name.str()) << i;
        EXPECT_EQ(rows[i].params, desc->cParams) << i;
        // The parameter array may be read only when there is a parameter. Objects appear as VT_PTR
        // and enumerations as VT_USERDEFINED.
        if (desc->cParams > 0) {
            EXPECT_EQ(rows[i].first, desc->lprgelemdescParam[0].tdesc.vt) << i;
        }
        events->ReleaseFuncDesc(desc);
    }
}

}  // namespace
