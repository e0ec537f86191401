// The client commands of the main object: their answers without the client, against the
// simulated client (what the client records is what the command did), and with hostile
// names and numbers, which never leave their part of the client's command line or URI.
#include "emailcomponent/client/tests/client_link_fixture.h"
#include "idl/tests/doubles/answers.h"
#include "idl/tests/doubles/class_override.h"
#include "idl/tests/doubles/recorded_calls.h"
#include "kit/testing/dialog_watch.h"
#include "kit/win/dialog_hook.h"

namespace tec::testing {
namespace {

using kit::com::Bstr;
using kit::com::ComPtr;

// The top bit marks a failure, so the literal exceeds the range of the signed HRESULT and is cast.
constexpr HRESULT kNotAttached = static_cast<HRESULT>(0x80040001L);

// The object is initialised but Connect is not called, so the commands run with no attachment. The
// answers differ by command, and bad arguments are told apart from the missing client.
TEST_F(ClientLinkTest, WithoutAnAttachedClientEachCommandGivesItsAnswer) {
    tec = CreateTec();
    ASSERT_HR(S_OK, tec->Initialize(Bstr(L"Tolvo Toolbar for Outlook").get(), Bstr(host_).get(), Bstr(L"1").get()));
    // Not connected: nothing could report an attachment, so nothing is started.
    auto contact = Contact(L"tolvo:alice.smith");
    // The contact made above was put in the address book, so this collection is not empty and the
    // failures below do not come from a lack of recipients.
    ComPtr<IABContactsCollection> book;
    ASSERT_HR(S_OK, tec->get_ABContacts(book.put()));
    Bstr text(L"hello"), empty(L"");
    EXPECT_HR(kNotAttached, tec->TFocus());
    EXPECT_HR(E_UNEXPECTED, tec->TSendMessage(book.get(), text.get(), empty.get()));
    // The arguments are judged before the link: with the same missing client, an empty text gives
    // E_INVALIDARG where "hello" gives E_UNEXPECTED.
    EXPECT_HR(E_INVALIDARG, tec->TSendMessage(book.get(), empty.get(), empty.get()));
    EXPECT_HR(E_FAIL, tec->TSendSMS(book.get(), text.get(), empty.get()));
    EXPECT_HR(E_INVALIDARG, tec->TSendSMS(nullptr, text.get(), empty.get()));
    EXPECT_HR(S_FALSE, tec->THangUpCall());
    EXPECT_HR(E_FAIL, tec->TCall(Bstr(L"+4930123456").get(), contact.get()));
    TContactStatus status = csUnknown;
    EXPECT_HR(S_FALSE, tec->TFindOnlineStatus(empty.get(), &status));
    // The variable started as csUnknown, so this shows that the status is written even when the
    // result is S_FALSE.
    EXPECT_EQ(status, csInvalid);
    EXPECT_HR(S_FALSE, tec->TFindOnlineStatus(Bstr(L"alice.smith").get(), &status));
    EXPECT_EQ(status, csOffline);
    EXPECT_HR(E_INVALIDARG, tec->TFindOnlineStatus(Bstr(L"alice.smith").get(), nullptr));
    Bstr status_text;
    EXPECT_HR(E_UNEXPECTED, tec->TFindOnlineStatusText(Bstr(L"alice.smith").get(), status_text.put()));
    EXPECT_HR(E_INVALIDARG, tec->TFindOnlineStatusText(empty.get(), status_text.put()));
    // Starts as online so that _cusUnknown afterwards proves the failing getter overwrote it.
    _TUserStatus own = _cusOnline;
    EXPECT_HR(E_FAIL, tec->get_TCurrentUserStatus(&own));
    EXPECT_EQ(own, _cusUnknown);
    EXPECT_HR(E_FAIL, tec->put_TCurrentUserStatus(_cusAway));
    EXPECT_HR(E_INVALIDARG, tec->TSendInvitation(empty.get(), empty.get(), Bstr(L"tolvo.user").get()));
    EXPECT_HR(E_UNEXPECTED, tec->TSendInvitation(Bstr(L"a@b.c").get(), empty.get(), Bstr(L"tolvo.user").get()));
    EXPECT_HR(E_UNEXPECTED, tec->AddToTolvoOut(Bstr(L"+4930123456").get(), empty.get()));
    EXPECT_HR(E_INVALIDARG, tec->TExecuteDefaultAction(nullptr));
    long search = 0;
    EXPECT_HR(E_FAIL, tec->Search(srchtUnknown, VARIANT_FALSE, &search));
    EXPECT_HR(E_UNEXPECTED, tec->GetFriendsAsync(10));
    // Starts as true for the same reason: the getter has to write false itself.
    VARIANT_BOOL in_call = VARIANT_TRUE;
    EXPECT_HR(S_OK, tec->get_CallStatus(&in_call));
    EXPECT_EQ(in_call, VARIANT_FALSE);
    // The fixture's client is asked directly, because its Sim helper would turn a missing answer
    // into a text. No value here means no client replied.
    EXPECT_FALSE(client.Sim(L"GET STATE USERSTATUS")) << "a client was started";
}

// Needs neither the fixture nor Initialize: the check works on the text alone.
TEST(ClientCommands, VerifyTolvoNameChecksLengthAndForm) {
    auto tec = CreateTec();
    ASSERT_TRUE(tec);
    // A wrong length gives S_FALSE, a wrong form S_OK with a false flag. The prefix does not count
    // towards the length: "tolvo:abcd" leaves 4 characters and passes, "undisclosed_pstn:+1"
    // leaves 2 and is too short. The long row has 26 letters and 7 digits, 33 characters, and is
    // too long.
    const struct {
        const wchar_t* handle;
        HRESULT result;
        VARIANT_BOOL valid;
    } cases[] = {
        {L"tolvo:abcd", S_OK, VARIANT_TRUE},
        {L"TOLVO:echo.test-x", S_OK, VARIANT_TRUE},
        {L"+4930123456", S_OK, VARIANT_TRUE},
        {L"undisclosed_pstn:+1234", S_OK, VARIANT_TRUE},
        {L"echo test", S_OK, VARIANT_FALSE},
        {L"abc+123", S_OK, VARIANT_FALSE},
        {L"abc?sms", S_OK, VARIANT_FALSE},
        {L"abc", S_FALSE, VARIANT_FALSE},
        {L"abcdefghijklmnopqrstuvwxyz0123456", S_FALSE, VARIANT_FALSE},
        {L"undisclosed_pstn:+1", S_FALSE, VARIANT_FALSE},
        {L"", S_FALSE, VARIANT_FALSE},
    };
    for (const auto& c : cases) {
        // Preset to true, so the rows expecting false also prove that the flag is written on
        // S_FALSE.
        VARIANT_BOOL valid = VARIANT_TRUE;
        EXPECT_HR(c.result, tec->TVerifyTolvoName(Bstr(c.handle).get(), &valid)) << c.handle;
        EXPECT_EQ(valid, c.valid) << c.handle;
    }
    EXPECT_HR(E_INVALIDARG, tec->TVerifyTolvoName(Bstr(L"abcd").get(), nullptr));
}

// The steps share one client session, so states set through Sim and the numbers given to calls
// carry over to later steps.
TEST_F(ClientLinkTest, CommandsReachTheClient) {
    Connect(true);
    auto alice = Contact(L"tolvo:alice.smith");
    auto bob = Contact(L"tolvo:bob.jones");
    ComPtr<IABContactsCollection> book;
    ASSERT_HR(S_OK, tec->get_ABContacts(book.put()));

    // Chat messages with a topic.
    ASSERT_HR(S_OK, tec->TSendMessage(book.get(), Bstr(L"Meeting moved").get(), Bstr(L"Agenda").get()));
    // Acted reads the log once without waiting, so the message has to be recorded by the time
    // TSendMessage returns. Commands that go through a URI use WaitForAction instead.
    EXPECT_TRUE(Acted(L"MESSAGE alice.smith Meeting moved"));
    EXPECT_TRUE(Acted(L"MESSAGE bob.jones Meeting moved"));
    const auto actions = Records(L"actions.log");
    // One record per contact in the book must carry the topic: Alice and Bob make two.
    EXPECT_EQ(std::count_if(actions.begin(), actions.end(),
                            [](const std::wstring& a) { return a.find(L" TOPIC Agenda") != std::wstring::npos; }),
              2);

    // Presence and its texts.
    TContactStatus status = csUnknown;
    EXPECT_HR(S_OK, tec->TFindOnlineStatus(Bstr(L"alice.smith").get(), &status));
    EXPECT_EQ(status, csOnline);
    EXPECT_HR(S_OK, tec->TFindOnlineStatus(Bstr(L"karl.weber").get(), &status));
    EXPECT_EQ(status, csPending);
    // Bob stays blocked from here on, which the status text below relies on.
    EXPECT_EQ(Sim(L"USER bob.jones ISBLOCKED TRUE"), L"SIM OK");
    EXPECT_HR(S_OK, tec->TFindOnlineStatus(Bstr(L"tolvo:bob.jones").get(), &status));
    EXPECT_EQ(status, csBlocked);
    // A space makes the name invalid, which is a failure and not an offline status.
    EXPECT_HR(E_FAIL, tec->TFindOnlineStatus(Bstr(L"bob jones").get(), &status));
    Bstr text;
    EXPECT_HR(S_OK, tec->TFindOnlineStatusText(Bstr(L"bob.jones").get(), text.put()));
    EXPECT_EQ(text.str(), L"Blocked");
    EXPECT_HR(S_OK, tec->TFindOnlineStatusText(Bstr(L"alice.smith").get(), text.put()));
    EXPECT_EQ(text.str(), L"Online");
    // Offline with call forwarding, else with voicemail.
    EXPECT_EQ(Sim(L"USER emma.rossi ONLINESTATUS OFFLINE"), L"SIM OK");
    EXPECT_EQ(Sim(L"USER emma.rossi IS_CF_ACTIVE TRUE"), L"SIM OK");
    EXPECT_HR(S_OK, tec->TFindOnlineStatus(Bstr(L"emma.rossi").get(), &status));
    EXPECT_EQ(status, csOfflineCallForward);
    EXPECT_HR(S_OK, tec->TFindOnlineStatusText(Bstr(L"emma.rossi").get(), text.put()));
    EXPECT_NE(text.str().find(L"Call Forwarding"), std::wstring::npos) << text.str();
    // Forwarding is switched off before voicemail is allowed, so the next status can only come
    // from the voicemail setting.
    EXPECT_EQ(Sim(L"USER emma.rossi IS_CF_ACTIVE FALSE"), L"SIM OK");
    EXPECT_EQ(Sim(L"USER emma.rossi CAN_LEAVE_VM TRUE"), L"SIM OK");
    EXPECT_HR(S_OK, tec->TFindOnlineStatus(Bstr(L"emma.rossi").get(), &status));
    EXPECT_EQ(status, csOfflineVoicemail);

    // The user's own status.
    _TUserStatus own = _cusUnknown;
    EXPECT_HR(S_OK, tec->get_TCurrentUserStatus(&own));
    EXPECT_EQ(own, _cusOnline);
    EXPECT_HR(S_OK, tec->put_TCurrentUserStatus(_cusAway));
    // Read back from the client itself, so the setter is not checked against the component's own
    // getter.
    EXPECT_EQ(Sim(L"GET STATE USERSTATUS"), L"SIM OK AWAY");
    // The cast forces in a value the setter has to refuse even while a client is attached.
    EXPECT_HR(E_UNEXPECTED, tec->put_TCurrentUserStatus(static_cast<_TUserStatus>(8)));

    // A number asked for as a contact.
    EXPECT_HR(S_OK, tec->AddToTolvoOut(Bstr(L"+4930555777").get(), Bstr(L"ignored").get()));
    EXPECT_TRUE(Acted(L"SET USER +4930555777 BUDDYSTATUS 2"));

    // Calls: a number of a contact, the contact's name, and hanging up.
    EXPECT_HR(S_OK, tec->TCall(Bstr(L"+4930123456").get(), alice.get()));
    EXPECT_TRUE(WaitForAction(L"URI CALL +4930123456 origin=OLTB"));
    // The number alone is not enough: without a contact the same call fails.
    EXPECT_HR(E_FAIL, tec->TCall(Bstr(L"+4930123456").get(), nullptr));
    // The answer's 2 is the call's number, as the outgoing call above was the first. Waiting for
    // that call's record keeps the numbering fixed, and the hang-up below is checked against call
    // 2.
    EXPECT_EQ(Sim(L"CALL INCOMING alice.smith RINGING INPROGRESS"), L"SIM OK 2");
    // The component learns of the call only through messages pumped here. Hanging up earlier could
    // find no call to end.
    ASSERT_TRUE(PumpUntil([&] { return events.Count(2) == 1; }));
    EXPECT_HR(S_OK, tec->THangUpCall());
    ASSERT_TRUE(WaitForAction(L"SET CALL 2 STATUS FINISHED"));

    // SMS: the contact's mobile number, else its name.
    auto mobile = Contact(L"tolvo:claire.martin", {L"+491709876543"}, false);
    auto collection = ComPtr<IABContactsCollection>();
    ASSERT_HR(S_OK, tec->CreateABContactsCollection(collection.put()));
    ASSERT_HR(S_OK, collection->Add(mobile.get()));
    ASSERT_HR(S_OK, collection->Add(alice.get()));
    // An empty text is accepted for an SMS, unlike for a chat message. One URI is started for each
    // of the two contacts.
    EXPECT_HR(S_OK, tec->TSendSMS(collection.get(), Bstr(L"").get(), Bstr(L"").get()));
    EXPECT_TRUE(WaitForAction(L"URI SMS +491709876543"));
    EXPECT_TRUE(WaitForAction(L"URI SMS alice.smith"));

    // The default action starts the client with the contact's name.
    EXPECT_HR(S_OK, tec->TExecuteDefaultAction(bob.get()));
    EXPECT_TRUE(WaitForAction(L"URI OPEN bob.jones"));
}

TEST_F(ClientLinkTest, AFaxNumberShowsTheNotSupportedBox) {
    Connect(true);
    auto alice = Contact(L"tolvo:alice.smith");
    std::vector<std::wstring> seen;
    // TCall does not return until the box is closed, so the watch has to exist before the call and
    // press OK from its callback. The texts are copied first, while the dialog still exists.
    kit::testing::DialogWatch watch([&](HWND dialog) {
        seen = kit::win::DialogHook::describe(dialog);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_HR(E_NOTIMPL, tec->TCall(Bstr(L"fax:+4930123456").get(), alice.get()));
    // Stops the test before seen[0] is read if no box appeared.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], L"Tolvo Toolbars");
    const std::wstring notice = L"ERROR: This feature is not supported in this version!";
    EXPECT_NE(std::find(seen.begin(), seen.end(), notice), seen.end());
    // In capitals it is an ordinary number.
    seen.clear();
    // The prefix is compared with case: "fax:" is refused, while "FAX:" is dropped and the rest is
    // dialled. The list was emptied above, so it stays empty only if no second box came up.
    EXPECT_HR(S_OK, tec->TCall(Bstr(L"FAX:+4930123456").get(), alice.get()));
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(WaitForAction(L"URI CALL +4930123456 origin=OLTB"));
}

TEST_F(ClientLinkTest, HostileNumbersStayInsideTheirPartOfTheUri) {
    Connect(true);
    // Each entry holds something with a meaning in a URI or on a command line: a query, a list
    // separator, a quote with a switch, a fragment mark, an escaped question mark and a line
    // break.
    const std::vector<std::wstring> hostile = {
        L"+49301234?sms&origin=EVIL", L"alice.smith;bob.jones", L"1\" /sendto: C:\\boot.ini",
        L"+1 212#x", L"50%3Fsms", L"+49\r\n/sendto:x",
    };
    // The strings become the contact's mobile numbers in this order, so the SMS below uses the
    // first one.
    auto victim = Contact(L"tolvo:dmitri.ivanov", hostile);
    // Each command that started the client waits until the client has taken that start.
    auto started_after = [&](size_t before) {
        return PollUntil([&] { return Records(L"starts.log").size() > before; });
    };
    for (const auto& number : hostile) {
        // Counted before the call, because a start recorded in between would otherwise be missed
        // and the wait would run out.
        const size_t before = Records(L"starts.log").size();
        // Other results are accepted too: a number may be refused, and then there is no start to
        // wait for.
        if (tec->TCall(Bstr(number).get(), victim.get()) == S_OK) {
            EXPECT_TRUE(started_after(before)) << number;
        }
    }
    ComPtr<IABContactsCollection> one;
    ASSERT_HR(S_OK, tec->CreateABContactsCollection(one.put()));
    ASSERT_HR(S_OK, one->Add(victim.get()));
    const size_t before_sms = Records(L"starts.log").size();
    EXPECT_HR(S_OK, tec->TSendSMS(one.get(), Bstr(L"").get(), Bstr(L"").get()));
    EXPECT_TRUE(started_after(before_sms));
    // Every start handed over one "/uri:" argument of the client's scheme, and nothing the
    // client did was more than a call, an SMS or a refused URI.
    // The number cleans to "+49301234" and is called; the SMS goes to the same number.
    EXPECT_TRUE(Acted(L"URI CALL +49301234 origin=OLTB"));
    EXPECT_TRUE(Acted(L"URI SMS +49301234"));
    // The log also holds the start made by Connect, whose program path, /nosplash and /minimized
    // make three arguments and are skipped. A URI start must split into exactly two, so a quote or
    // space that got through would show up as an extra argument.
    for (const auto& start : Records(L"starts.log")) {
        const auto args = SplitCommandLine(start);
        if (args.size() == 3 && args[1] == L"/nosplash") continue;
        ASSERT_EQ(args.size(), 2u) << start;
        EXPECT_EQ(args[1].rfind(L"/uri:tolvo:", 0), 0u) << start;
    }
    for (const auto& action : Records(L"actions.log")) {
        // The last 12 characters must be the component's own origin. "URI CALL +49301234
        // origin=OLTB" has 30, so the comparison starts at 18. A semicolon would mean more than
        // one target.
        const bool call = action.rfind(L"URI CALL ", 0) == 0 && action.find(L';') == std::wstring::npos &&
                          action.size() > 9 && action.substr(action.size() - 12) == L" origin=OLTB";
        const bool sms = action.rfind(L"URI SMS ", 0) == 0 && action.find(L';') == std::wstring::npos;
        const bool refused = action.rfind(L"URI INVALID ", 0) == 0;
        EXPECT_TRUE(call || sms || refused) << action;
        EXPECT_EQ(action.find(L"SENDTO"), std::wstring::npos) << action;
        EXPECT_EQ(action.find(L"EVIL"), std::wstring::npos) << action;
    }
    // With its semicolon kept, the second entry would have called two users at once.
    EXPECT_FALSE(Acted(L"URI CALL alice.smith;bob.jones origin=OLTB"));
}

}  // namespace
}  // namespace tec::testing

namespace tec::testing {
namespace {

using kit::com::Bstr;
using kit::com::ComPtr;

// The actions dialog's double answers here, as the test scripts the user's choices.
TEST_F(ClientLinkTest, DialogCommandsOpenTheActionsDialog) {
    // Declared first so that it is in place before the main object opens any dialog, and it lasts
    // until the test ends.
    test_doubles::ActionsDialogDouble in_place;
    ASSERT_HR(S_OK, in_place.status());
    // Earlier tests share this record, so it is emptied to make the searches at the end see only
    // this test's calls.
    test_doubles::clear_recorded_calls();
    tec = CreateTec();
    ASSERT_HR(S_OK,
              tec->Initialize(Bstr(L"Tolvo Toolbar for Outlook").get(), Bstr(host_).get(), Bstr(L"4.2.0.7").get()));
    // Both contacts have no name, so only their identity can tell them apart.
    auto first = Contact(L"");
    auto second = Contact(L"");
    EXPECT_HR(S_OK, tec->TAbout());
    test_doubles::set_answer(L"DlgActions", L"OpenFindTolvoUser", L"tolvo:bob.jones");
    Bstr chosen;
    EXPECT_HR(S_OK, tec->TFindTolvoName(first.get(), chosen.put()));
    EXPECT_EQ(chosen.str(), L"tolvo:bob.jones");
    EXPECT_HR(E_INVALIDARG, tec->TFindTolvoName(nullptr, chosen.put()));
    // The answer is a position counted from 1: 2 picks the second contact added to the book.
    test_doubles::set_answer(L"DlgActions", L"OpenAddEmailToContact", 2);
    ComPtr<IABContactsCollection> book;
    ASSERT_HR(S_OK, tec->get_ABContacts(book.put()));
    ComPtr<IABContact> picked;
    EXPECT_HR(S_OK, tec->TOpenAddEmailToContact(book.get(), Bstr(L"new@example.com").get(), picked.put()));
    // COM promises one IUnknown pointer per object, while pointers to other interfaces may differ,
    // so identities are compared.
    EXPECT_EQ(Identity(picked.get()), Identity(second.get()));
    const auto calls = test_doubles::recorded_calls(L"DlgActions");
    // The version and host name passed to Initialize must reach the dialog. Searching the list
    // leaves the order and other calls open.
    EXPECT_NE(std::find(calls.begin(), calls.end(), L"OpenAbout(\"4.2.0.7\")"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), L"put_ShortName(\"" + host_ + L"\")"), calls.end());
    test_doubles::clear_recorded_calls();
}

TEST_F(ClientLinkTest, AClientThatStopsAnsweringIsReportedGoneAndAttachedAgainLater) {
    Connect(true);
    // Muting stops the replies to the component but not to Sim, which is how it can be lifted
    // later.
    EXPECT_EQ(Sim(L"MUTE ON"), L"SIM OK");
    _TUserStatus own = _cusOnline;
    const ULONGLONG before = GetTickCount64();
    // This first command has to wait for the time-out, and that time-out is what drops the
    // attachment. The same getter further down then fails with E_FAIL, as it does without a
    // client.
    EXPECT_HR(TOLVO4COM_E_TIMEOUT, tec->get_TCurrentUserStatus(&own));
    EXPECT_LT(GetTickCount64() - before, 5000u) << "longer than the library's time-out";
    EXPECT_FALSE(Attached());
    // One event came from attaching in Connect and one from the loss. The assertion also protects
    // the access to the last event below.
    ASSERT_EQ(events.Count(7), 2u);
    // The argument is a 16-bit VARIANT_BOOL: 0 for detached, -1 for attached.
    EXPECT_EQ(V_I2(&events.Last(7)->args[0].get()), 0);
    EXPECT_HR(E_FAIL, tec->get_TCurrentUserStatus(&own));

    EXPECT_EQ(Sim(L"MUTE OFF"), L"SIM OK");
    // Focusing attaches again by itself, with no new Connect, but only once the client answers
    // again.
    EXPECT_HR(S_OK, tec->TFocus());
    EXPECT_TRUE(Attached());
    EXPECT_EQ(V_I2(&events.Last(7)->args[0].get()), -1);
}

TEST_F(ClientLinkTest, TheClientsLanguageIsFollowed) {
    Connect(true);
    ComPtr<IOptions> options;
    ASSERT_HR(S_OK, tec->get_Options(options.put()));
    auto language = [&] {
        Bstr code;
        tec->get_TolvoLanguage(code.put());
        return code.str();
    };
    // "de" comes twice to show that repeating the current language changes nothing.
    for (const wchar_t* code : {L"de", L"de", L"fr"}) {
        EXPECT_EQ(Sim(std::wstring(L"LANGUAGE ") + code), L"SIM OK");
        // The change arrives by message, so the getter is polled while pumping. The stored option
        // is then read without a further wait and must already match.
        ASSERT_TRUE(PumpUntil([&] { return language() == code; })) << code;
        Bstr stored;
        EXPECT_HR(S_OK, options->get_LastLanguage(stored.put()));
        EXPECT_EQ(stored.str(), code);
    }
}

}  // namespace
}  // namespace tec::testing
