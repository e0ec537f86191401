// The client link against the simulated client: starting a client that is not running,
// one that attaches late, one that quits during a call, calls and chat messages coming in,
// directory-search replies, the friends filled in the background, and a client killed
// while the fill worker runs. Everything runs for real: the client process, its window
// messages and the library's events, pumped by this thread.
#include "emailcomponent/client/tests/client_link_fixture.h"

namespace tec::testing {
namespace {

using kit::com::Bstr;
using kit::com::ComPtr;

short FlagOf(const RecordedEvent* event) {
    return event && event->args.size() == 1 && event->args[0].vt() == VT_I2 ? V_I2(&event->args[0].get()) : 99;
}

IDispatch* ObjectOf(const RecordedEvent& event, size_t i) {
    return i < event.args.size() && event.args[i].vt() == VT_DISPATCH ? V_DISPATCH(&event.args[i].get()) : nullptr;
}

std::wstring TextOf(const RecordedEvent& event, size_t i) {
    return i < event.args.size() ? event.args[i].as_string().value_or(L"(none)") : L"(missing)";
}

TEST_F(ClientLinkTest, StartsAClientThatIsNotRunningAndWaitsUntilItAttaches) {
    Connect(false);
    EXPECT_FALSE(Attached());
    EXPECT_HR(S_OK, tec->TFocus());
    EXPECT_TRUE(Attached());
    const auto starts = Records(L"starts.log");
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(starts.front(), L"\"" + tolvo::testing::WindowsPath(kClientExe) + L"\" /nosplash /minimized");
    EXPECT_TRUE(Acted(L"WINDOWSTATE NORMAL"));
    ASSERT_EQ(events.Count(7), 1u);
    EXPECT_EQ(FlagOf(events.Last(7)), -1);
    EXPECT_EQ(events.Last(7)->thread, GetCurrentThreadId());
}

TEST_F(ClientLinkTest, ACommandWaitsForAClientThatAttachesLate) {
    ASSERT_TRUE(client.Start(L" /nosplash /minimized", kTimeoutMs));
    EXPECT_EQ(Sim(L"ATTACH DELAY 1500"), L"SIM OK");
    Connect(false);
    auto alice = Contact(L"tolvo:alice.smith");
    EXPECT_FALSE(Attached());
    EXPECT_HR(S_OK, tec->TCall(Bstr(L"").get(), alice.get()));
    EXPECT_TRUE(Attached());
    EXPECT_TRUE(WaitForAction(L"URI CALL alice.smith origin=OLTB"));
    const auto starts = Records(L"starts.log");
    const auto minimized = [](const std::wstring& s) { return s.find(L"/nosplash /minimized") != std::wstring::npos; };
    EXPECT_EQ(std::count_if(starts.begin(), starts.end(), minimized), 2);
}

TEST_F(ClientLinkTest, AClientThatQuitsDuringACallIsReportedGoneAndTheNextCommandAttachesAgain) {
    Connect(true);
    auto alice = Contact(L"tolvo:alice.smith");
    EXPECT_EQ(Sim(L"CALL OUTGOING alice.smith ROUTING RINGING INPROGRESS"), L"SIM OK 1");
    ASSERT_TRUE(PumpUntil([&] { return events.Count(5) == 1; }));
    EXPECT_EQ(FlagOf(events.Last(5)), -1);
    VARIANT_BOOL in_call = VARIANT_FALSE;
    EXPECT_HR(S_OK, tec->get_CallStatus(&in_call));
    EXPECT_EQ(in_call, VARIANT_TRUE);
    // The outgoing call is reported once it rings, with the partner's contact.
    ASSERT_EQ(events.Count(11), 1u);
    EXPECT_EQ(Identity(ObjectOf(*events.Last(11), 0)), Identity(alice.get()));
    EXPECT_EQ(events.Count(2), 0u);

    EXPECT_EQ(Sim(L"QUIT"), L"SIM OK");
    ASSERT_TRUE(PumpUntil([&] { return events.Count(7) == 2; }));
    EXPECT_EQ(FlagOf(events.Last(7)), 0);
    EXPECT_EQ(FlagOf(events.Last(5)), 0) << "the call ended with the client";
    EXPECT_FALSE(Attached());
    ASSERT_TRUE(client.WaitForExit(kTimeoutMs));

    EXPECT_HR(S_OK, tec->TCall(Bstr(L"").get(), alice.get()));
    EXPECT_TRUE(Attached());
    EXPECT_EQ(FlagOf(events.Last(7)), -1);
    EXPECT_TRUE(WaitForAction(L"URI CALL alice.smith origin=OLTB"));
}

TEST_F(ClientLinkTest, IncomingCallsFromAKnownHandleANumberAndAStranger) {
    Connect(true);
    auto alice = Contact(L"tolvo:alice.smith");
    auto office = Contact(L"", {L"+4930111222"});

    EXPECT_EQ(Sim(L"CALL INCOMING alice.smith"), L"SIM OK 1");
    ASSERT_TRUE(PumpUntil([&] { return events.Count(10) == 1; }));
    ASSERT_EQ(events.Count(2), 1u);
    EXPECT_EQ(Identity(ObjectOf(*events.Last(2), 0)), Identity(alice.get()));
    EXPECT_EQ(Identity(ObjectOf(*events.Last(10), 0)), Identity(alice.get()));
    EXPECT_EQ(FlagOf(events.Last(5)), -1);

    EXPECT_EQ(Sim(L"CALL INCOMING +4930111222"), L"SIM OK 2");
    ASSERT_TRUE(PumpUntil([&] { return events.Count(2) == 2; }));
    EXPECT_EQ(Identity(ObjectOf(*events.Last(2), 0)), Identity(office.get()));

    EXPECT_EQ(Sim(L"CALL INCOMING +4930999888"), L"SIM OK 3");
    ASSERT_TRUE(PumpUntil([&] { return events.Count(2) == 3; }));
    IDispatch* stranger = ObjectOf(*events.Last(2), 0);
    ASSERT_TRUE(stranger);
    EXPECT_NE(Identity(stranger), Identity(alice.get()));
    EXPECT_NE(Identity(stranger), Identity(office.get()));
    EXPECT_EQ(TolvoName(stranger), L"tolvo:+4930999888");
    // Only the handle the address book knows as a Tolvo name triggers the rules.
    EXPECT_EQ(events.Count(10), 1u);
    EXPECT_EQ(events.Count(5), 1u) << "one change into the call state";
}

TEST_F(ClientLinkTest, ChatMessagesFromKnownAndUnknownSenders) {
    Connect(true);
    auto alice = Contact(L"tolvo:alice.smith");
    const auto answer = Sim(L"CHAT MESSAGE bob.jones Who is there?");
    ASSERT_EQ(answer.rfind(L"SIM OK ", 0), 0u) << answer;
    EXPECT_EQ(Sim(L"CHAT MESSAGE alice.smith Lunch at noon?").rfind(L"SIM OK ", 0), 0u);
    ASSERT_TRUE(PumpUntil([&] { return events.Count(9) == 1; }));
    const auto* message = events.Last(9);
    EXPECT_EQ(Identity(ObjectOf(*message, 0)), Identity(alice.get()));
    EXPECT_EQ(TextOf(*message, 1), L"Lunch at noon?");
    EXPECT_EQ(TextOf(*message, 2), L"");

    // The chat's topic arrives as the subject.
    const auto posted = Sim(L"CHAT MESSAGE alice.smith again");
    const std::wstring chat = posted.substr(posted.rfind(L' ') + 1);
    EXPECT_EQ(Sim(L"CHAT TOPIC " + chat + L" Plans for Friday"), L"SIM OK");
    EXPECT_EQ(Sim(L"CHAT POST " + chat + L" alice.smith See you"), L"SIM OK 4");
    ASSERT_TRUE(PumpUntil([&] { return events.Count(9) == 3; }));
    EXPECT_EQ(TextOf(*events.Last(9), 1), L"See you");
    EXPECT_EQ(TextOf(*events.Last(9), 2), L"Plans for Friday");
}

TEST_F(ClientLinkTest, DirectorySearchRepliesBecomeMatchesOfTheSearchedContact) {
    kit::win::set_dword(kit::win::create_key(HKEY_CURRENT_USER, HostKey(host_)).get(), L"SearchTolvoDir", 1);
    Connect(true);
    long search = 0;
    EXPECT_HR(S_OK, tec->Search(srchtTolvoSearchByEmail, VARIANT_TRUE, &search));
    EXPECT_EQ(search, 1);
    EXPECT_HR(S_OK, tec->Search(srchtTolvoSearchByEmail, VARIANT_FALSE, &search));
    EXPECT_EQ(search, 2);

    auto searched = Contact(L"");
    ASSERT_HR(S_OK, searched->AddEmail(Bstr(L"alice@example.com").get()));
    auto named = Contact(L"tolvo:claire.martin");
    ASSERT_HR(S_OK, named->AddEmail(Bstr(L"alice@example.com").get()));
    ComPtr<IABContactsCollection> book;
    ASSERT_HR(S_OK, tec->get_ABContacts(book.put()));
    ASSERT_HR(S_OK, book->MatchAllAsynch());
    ASSERT_TRUE(WaitForAction(L"SEARCH USERS alice@example.com"));
    ASSERT_TRUE(PumpUntil([&] { return events.Count(12) == 2; })) << events.events().size() << " events";
    std::vector<std::wstring> found;
    for (const auto& e : events.events()) {
        if (e.id != 12) continue;
        EXPECT_EQ(Identity(ObjectOf(e, 0)), Identity(searched.get()));
        found.push_back(TolvoName(ObjectOf(e, 1)));
    }
    EXPECT_EQ(found, (std::vector<std::wstring>{L"tolvo:alice.smith", L"tolvo:karl.weber"}));

    // Detached, a search answers E_FAIL and is not counted.
    EXPECT_EQ(Sim(L"ATTACH SEND 3"), L"SIM OK");
    ASSERT_TRUE(PumpUntil([&] { return !Attached(); }));
    EXPECT_HR(E_FAIL, tec->Search(srchtTolvoSearchByEmail, VARIANT_TRUE, &search));
    EXPECT_EQ(search, 2);
}

TEST_F(ClientLinkTest, VoicemailsCountAsACallAndHangingUpEndsThem) {
    Connect(true);
    EXPECT_EQ(Sim(L"VOICEMAIL alice.smith PLAYING"), L"SIM OK 1");
    ASSERT_TRUE(PumpUntil([&] { return events.Count(5) == 1; }));
    EXPECT_EQ(FlagOf(events.Last(5)), -1);
    // Hanging up stops the playback; the client's answer ends the call state.
    EXPECT_HR(S_OK, tec->THangUpCall());
    EXPECT_TRUE(WaitForAction(L"SET VOICEMAIL 1 STOPPLAYBACK"));
    ASSERT_TRUE(PumpUntil([&] { return events.Count(5) == 2; }));
    EXPECT_EQ(FlagOf(events.Last(5)), 0);

    // A recording is ended with the client's key "NO".
    EXPECT_EQ(Sim(L"VOICEMAIL bob.jones RECORDING"), L"SIM OK 2");
    ASSERT_TRUE(PumpUntil([&] { return events.Count(5) == 3; }));
    EXPECT_HR(S_OK, tec->THangUpCall());
    EXPECT_TRUE(WaitForAction(L"KEY PRESS NO"));
    EXPECT_TRUE(WaitForAction(L"KEY RELEASE NO"));
    ASSERT_TRUE(PumpUntil([&] { return events.Count(5) == 4; }));
    EXPECT_EQ(FlagOf(events.Last(5)), 0);
    VARIANT_BOOL in_call = VARIANT_TRUE;
    EXPECT_HR(S_OK, tec->get_CallStatus(&in_call));
    EXPECT_EQ(in_call, VARIANT_FALSE);

    // A failed voicemail clears every voicemail flag.
    EXPECT_EQ(Sim(L"VOICEMAIL claire.martin RECORDING"), L"SIM OK 3");
    ASSERT_TRUE(PumpUntil([&] { return events.Count(5) == 5; }));
    EXPECT_EQ(FlagOf(events.Last(5)), -1);
    EXPECT_EQ(Sim(L"VOICEMAIL 3 STATUS FAILED"), L"SIM OK");
    ASSERT_TRUE(PumpUntil([&] { return events.Count(5) == 6; }));
    EXPECT_EQ(FlagOf(events.Last(5)), 0);
}

class FriendsTest : public ClientLinkTest {
protected:
    FriendsTest() { auto_create_contacts_ = true; }
};

TEST_F(FriendsTest, FriendsAreFilledInTheBackgroundWhileThisThreadPumps) {
    // Another process of this logon that loaded the component disconnects while the fill
    // runs: its release event is its own.
    kit::win::UniqueKernelHandle others(CreateEventW(nullptr, TRUE, FALSE, L"ReleaseFillFriendsEvent"));
    Connect(true);
    SetEvent(others.get());
    // Every friend is read through the worker's proxies: slow on a loaded machine.
    ASSERT_TRUE(PumpUntil([&] { return events.Count(6) == 1; }, 4 * kTimeoutMs)) << "no FriendsReady";
    const auto* ready = events.Last(6);
    EXPECT_EQ(ready->thread, GetCurrentThreadId());
    ComPtr<IABContactsCollection> friends;
    ASSERT_HR(S_OK, tec->get_Friends(friends.put()));
    EXPECT_EQ(Identity(ObjectOf(*ready, 0)), Identity(friends.get()));
    EXPECT_EQ(FriendsCount(), 8);
    VARIANT_BOOL complete = VARIANT_FALSE;
    EXPECT_HR(S_OK, tec->get_IsInitializationComplete(&complete));
    EXPECT_EQ(complete, VARIANT_TRUE);

    // The friends request worker reports the friends the address book does not know: not
    // Alice (known by name), not Dmitri (known by Tolvo name), not the number (no Tolvo
    // name), not Claire (the client no longer counts her a friend).
    auto alice = Contact(L"");
    ASSERT_TRUE(SUCCEEDED(alice->put_FullName(Bstr(L"Alice Smith").get())));
    auto dmitri = Contact(L"tolvo:dmitri.ivanov");
    EXPECT_EQ(Sim(L"USER claire.martin BUDDYSTATUS 2"), L"SIM OK");
    ASSERT_HR(S_OK, tec->GetFriendsAsync(1));
    ASSERT_TRUE(PumpUntil([&] { return events.Count(1) == 4; }, 4 * kTimeoutMs));
    std::vector<std::wstring> reported;
    for (const auto& e : events.events())
        if (e.id == 1) {
            EXPECT_EQ(ObjectOf(e, 0), nullptr);
            reported.push_back(TolvoName(ObjectOf(e, 1)));
        }
    EXPECT_EQ(reported, (std::vector<std::wstring>{L"tolvo:bob.jones", L"tolvo:emma.rossi", L"tolvo:frank.miller",
                                                   L"tolvo:hana.sato"}));
    // A second start while a worker may still run releases it and starts again.
    EXPECT_HR(S_OK, tec->GetFriendsAsync(1));
    EXPECT_HR(S_OK, tec->GetFriendsAsync(1));
}

TEST_F(FriendsTest, AClientKilledWhileTheFillWorkerRunsEndsTheFillWithoutFriendsReady) {
    ASSERT_TRUE(client.Start(L" /nosplash /minimized", kTimeoutMs));
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(Sim(L"FRIEND ADD extra.friend" + std::to_wstring(i) + L" FULLNAME=Extra%20" + std::to_wstring(i)),
                  L"SIM OK");
    Connect(false);
    ASSERT_TRUE(PumpUntil([&] { return Attached() && FriendsCount() > 0; }));
    ASSERT_TRUE(TerminateProcess(client.process(), 1));
    ASSERT_TRUE(PumpUntil([&] { return events.Count(7) == 2; })) << "the detach was not reported";
    EXPECT_EQ(FlagOf(events.Last(7)), 0);
    // The next command starts the client again and attaches; the old worker was released.
    EXPECT_HR(S_OK, tec->TFocus());
    EXPECT_TRUE(Attached());
    EXPECT_EQ(events.Count(6), 0u);
    EXPECT_LT(FriendsCount(), 308);
    VARIANT_BOOL complete = VARIANT_TRUE;
    EXPECT_HR(S_OK, tec->get_IsInitializationComplete(&complete));
    EXPECT_EQ(complete, VARIANT_FALSE);
}

TEST_F(ClientLinkTest, WithoutAutoCreateContactsTheFriendsStayEmptyAndARequestWaits) {
    Connect(true);
    EXPECT_EQ(FriendsCount(), 0);
    EXPECT_HR(S_OK, tec->GetFriendsAsync(5));
    // The waiting worker asks this thread whether the initialisation is complete once more
    // after it is released: a new start must let that call in while it waits for the worker.
    EXPECT_HR(S_OK, tec->GetFriendsAsync(5));
    // A command round trip: the worker has had its chance to report, and reported nothing.
    _TUserStatus own = _cusUnknown;
    EXPECT_HR(S_OK, tec->get_TCurrentUserStatus(&own));
    EXPECT_EQ(own, _cusOnline);
    EXPECT_EQ(events.Count(1), 0u);
    EXPECT_EQ(events.Count(6), 0u);
}

}  // namespace
}  // namespace tec::testing
