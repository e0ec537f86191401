// tolvo.exe as its peers see it: started for real, reached by window messages.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "kit/win/registry.h"
#include "sim/client/protocol/line.h"
#include "sim/client/protocol/record.h"
#include "sim/client/testing/client_process.h"
#include "sim/client/testing/test_peer.h"

namespace tolvo {
namespace {

using testing::ClientProcess;
using testing::TestPeer;

constexpr DWORD kTimeoutMs = 10000;
const std::wstring kExe = L"" TOLVO_BINARY_DIR "/bin/tolvo.exe";
const std::wstring kFixture = L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini";

// Searching backwards from position 0 can match only at the beginning, so the rest of the text is
// not scanned.
bool StartsWith(const std::wstring& text, const std::wstring& prefix) { return text.rfind(prefix, 0) == 0; }

// A running client with one test peer attached to it.
class ClientAppTest : public ::testing::Test {
protected:
    // The peer is limited to this client's process before it discovers, so that another client on
    // the desktop cannot answer in its place. Status 0 means attached. A fatal failure here keeps
    // the test body from running.
    void SetUp() override {
        ASSERT_TRUE(client.Start(L" /nosplash /minimized", kTimeoutMs)) << "the client did not come up";
        peer.AcceptOnlyProcess(client.pid());
        peer.Discover();
        const auto status = peer.WaitForAttachStatus(kTimeoutMs);
        ASSERT_TRUE(status) << "no attach message";
        ASSERT_EQ(0u, *status);
        ASSERT_EQ(client.window(), peer.client());
    }

    // Sends a test command and expects "SIM OK" (with data, returned).
    std::wstring Sim(const std::wstring& command) {
        // "SIM OK" and the blank after it take 7 characters, so "SIM OK 1" returns "1", and a bare
        // "SIM OK" returns an empty string. A failed command also returns an empty string, after
        // the failure has been recorded.
        const auto reply = client.Sim(command);
        EXPECT_TRUE(reply && StartsWith(*reply, L"SIM OK")) << ::testing::PrintToString(command) << " -> "
                                                             << ::testing::PrintToString(reply.value_or(L"(none)"));
        return reply && reply->size() > 7 ? reply->substr(7) : L"";
    }

    // Looks only for call lines, so other notifications do not disturb the order checks. A timeout
    // gives "(none)", which then shows up in the failed comparison.
    std::wstring NextCallLine() {
        return peer.WaitForNotification([](const std::wstring& line) { return StartsWith(line, L"CALL "); }, kTimeoutMs)
            .value_or(L"(none)");
    }

    // Declared before the peer, so the peer is destroyed first, while the client object still
    // exists.
    ClientProcess client{kExe, kFixture};
    TestPeer peer;
};

TEST_F(ClientAppTest, AnswersTheAttachHandshake) {
    EXPECT_EQ(L"TOLVOVERSION 5.1.0.100", peer.Request(L"GET TOLVOVERSION", kTimeoutMs));
    EXPECT_EQ(L"UI_LANGUAGE en", peer.Request(L"GET UI_LANGUAGE", kTimeoutMs));
    EXPECT_EQ(L"CURRENTUSERHANDLE tolvo.user", peer.Request(L"GET CURRENTUSERHANDLE", kTimeoutMs));
    EXPECT_EQ(L"PONG", peer.Request(L"PING", kTimeoutMs));

    // Sent under an own id as the controls do: two blanks after the request id.
    const auto friends = peer.Request(L" GET AUTH_CONTACTS_PROFILES", kTimeoutMs);
    ASSERT_TRUE(friends);
    const auto split = SplitMessage(*friends);
    ASSERT_TRUE(split);
    EXPECT_EQ(L"AUTH_CONTACTS_PROFILES", split->head);
    const auto items = SplitList(split->rest);
    ASSERT_EQ(8u, items.size());
    EXPECT_EQ(L"alice.smith;Alice Smith;;+4930123456;+491701234567;ONLINE;Alice;TRUE", items[0]);
    // Eight fields need seven separators. The empty third field of the first entry shows that a
    // field without a value still keeps its semicolon.
    for (const auto& item : items) EXPECT_EQ(7, std::count(item.begin(), item.end(), L';')) << ::testing::PrintToString(item);
}

TEST_F(ClientAppTest, IncomingCallStatusesArriveInOrder) {
    // The data of the reply is the new call's id. It is 1 because each test starts a fresh client,
    // and the lines below rely on that number.
    EXPECT_EQ(L"1", Sim(L"CALL INCOMING alice.smith"));
    EXPECT_EQ(L"CALL 1 STATUS RINGING", NextCallLine());
    // Answered by the peer as the list's call button does, then ended by the other side.
    EXPECT_EQ(L"OK", peer.Request(L"SET CALL 1 STATUS INPROGRESS", kTimeoutMs));
    EXPECT_EQ(L"CALL 1 STATUS INPROGRESS", NextCallLine());
    Sim(L"CALL 1 STATUS FINISHED");
    EXPECT_EQ(L"CALL 1 STATUS FINISHED", NextCallLine());
    // Just the head, with no ids after it: the finished call has left the list.
    EXPECT_EQ(L"ACTIVECALLS", peer.Request(L"GET ACTIVECALLS", kTimeoutMs));
}

TEST_F(ClientAppTest, ASecondStartIsHandedToTheRunningClient) {
    // The complete command line with the quoted program path, because the running client is
    // expected to record it exactly as it was started.
    const std::wstring second = L"\"" + client.exe() + L"\" \"/uri:tolvo:someone?call\"";
    EXPECT_EQ(0u, client.RunAnother(second, kTimeoutMs)) << "the second start did not hand over";
    // The call is reported to the peer of the first client, which proves that the running process
    // acted on the link and not the second one.
    EXPECT_EQ(L"CALL 1 STATUS ROUTING", NextCallLine());

    // Both lines are in one log, in order of arrival: the client's own start, then the one handed
    // over.
    const std::vector<std::wstring> expected = {L"\"" + client.exe() + L"\" /nosplash /minimized", second};
    EXPECT_EQ(expected, client.ReadRecords(L"starts.log"));
    // Each value is encoded before the two are joined, so the comma between them stays the only
    // separator.
    EXPECT_EQ(EncodeValue(expected[0]) + L',' + EncodeValue(expected[1]), Sim(L"GET STARTS"));
    EXPECT_EQ(std::vector<std::wstring>{L"URI CALL someone"}, client.ReadRecords(L"actions.log"));
    // The second command line has no /minimized, yet the window keeps the state the first start
    // gave it.
    EXPECT_EQ(L"MINIMIZED", Sim(L"GET STATE WINDOWSTATE"));
}

TEST_F(ClientAppTest, QuitTellsThePeerAndEndsTheProcess) {
    Sim(L"QUIT");
    const auto status = peer.WaitForAttachStatus(kTimeoutMs);
    ASSERT_TRUE(status);
    // Leaving is told through the same attach message as joining, with status 3, after which the
    // peer no longer knows a client window.
    EXPECT_EQ(3u, *status);
    EXPECT_EQ(nullptr, peer.client());
    // Pumps while waiting instead of blocking: a message the client sends to this window during
    // shutdown is handled only when this thread processes messages. WaitForExit(0) merely polls.
    EXPECT_TRUE(peer.PumpUntil([&] { return client.WaitForExit(0).has_value(); }, kTimeoutMs, client.process()));
    EXPECT_EQ(0u, client.WaitForExit(0));
}

TEST_F(ClientAppTest, AHungClientRefusesLines) {
    // Only the peers' channel hangs. Test commands are still answered, otherwise HANG OFF below
    // could not end the state.
    Sim(L"HANG ON");
    EXPECT_FALSE(peer.Send(L"#1 PING")) << "a hung client must answer WM_COPYDATA with 0";
    // The peer forgot the client, as the controls' transport does; asking again brings it back.
    peer.Discover();
    // A discover is answered even while lines are refused, so being attached does not mean that
    // the next line will be taken.
    EXPECT_EQ(0u, peer.WaitForAttachStatus(kTimeoutMs));
    Sim(L"HANG OFF");
    EXPECT_EQ(L"PONG", peer.Request(L"PING", kTimeoutMs));
}

TEST_F(ClientAppTest, PeersThatAreGoneAreDropped) {
    {
        TestPeer other;
        // The inner block destroys this peer's window before the next notification, so the client
        // is left with an entry for a window that no longer exists.
        other.AcceptOnlyProcess(client.pid());
        other.Discover();
        ASSERT_EQ(0u, other.WaitForAttachStatus(kTimeoutMs));
    }
    Sim(L"USERSTATUS AWAY");
    // Waiting for the notification first makes sure the client has gone through its peers before
    // they are counted.
    EXPECT_EQ(L"USERSTATUS AWAY",
              peer.WaitForNotification([](const std::wstring& l) { return StartsWith(l, L"USERSTATUS"); }, kTimeoutMs));
    const std::wstring peers = Sim(L"GET PEERS");
    EXPECT_EQ(1u, SplitList(peers).size()) << ::testing::PrintToString(peers);
}

TEST_F(ClientAppTest, TestCommandsOnlyOnTheTestChannel) {
    // A window that speaks the protocol cannot drive the client.
    EXPECT_EQ(L"ERROR 2 unknown command", peer.Request(L"SIM USERSTATUS AWAY", kTimeoutMs));
    // The error reply alone would not prove that nothing happened; the unchanged status does.
    EXPECT_EQ(L"ONLINE", Sim(L"GET STATE USERSTATUS"));
}

TEST_F(ClientAppTest, AWindowThatNeverDiscoveredIsNotServed) {
    TestPeer stranger;
    // It learns the client's window some other way and sends a line: no reply, no peer.
    stranger.AcceptOnlyProcess(client.pid());
    // A timeout of 0 is enough because this peer knows no client window, so there is nothing to
    // wait for.
    EXPECT_FALSE(stranger.Request(L"PING", 0)) << "a stranger without a client window sends nothing";
    std::string bytes = "#S1 PING";
    // The terminating zero is part of the counted bytes, as in a regular line, so the line cannot
    // be turned away for its form.
    bytes.push_back('\0');
    COPYDATASTRUCT data{0, static_cast<DWORD>(bytes.size()), bytes.data()};
    // The message is accepted with a non-zero result although its line is ignored. Zero is the
    // answer of a hung client.
    EXPECT_NE(0, SendMessageW(client.window(), WM_COPYDATA, reinterpret_cast<WPARAM>(stranger.window()),
                              reinterpret_cast<LPARAM>(&data)));
    // The attached peer's round trip comes after the stranger's line: had that been served,
    // its reply would have been sent first.
    EXPECT_EQ(L"PONG", peer.Request(L"PING", kTimeoutMs));
    wchar_t hex[32];
    // Formats the window handle as the traffic log does, in lower-case hex without leading zeros.
    // The cast gives the variadic call the 64-bit type that %llx expects.
    swprintf(hex, 32, L"%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(stranger.window())));
    const auto traffic = client.ReadRecords(L"traffic.log");
    EXPECT_NE(traffic.end(), std::find(traffic.begin(), traffic.end(), std::wstring(L"IGNORED ") + hex));
    // Neither a reply nor an attach message may have gone to the stranger, so both kinds of
    // outgoing entry are searched for its handle.
    EXPECT_EQ(traffic.end(), std::find_if(traffic.begin(), traffic.end(), [&](const std::wstring& l) {
                  return StartsWith(l, std::wstring(L"OUT ") + hex) || StartsWith(l, std::wstring(L"ATTACH ") + hex);
              }));
    EXPECT_EQ(1u, SplitList(Sim(L"GET PEERS")).size());
}

TEST_F(ClientAppTest, RawLinesAndBytesReachThePeer) {
    // The items break the eight-field form in different ways: an empty handle, ten fields, and two
    // fields with non-ASCII letters. The client has to pass them on unchanged, so that tests can
    // feed malformed lists to a peer.
    const std::wstring hostile = L"AUTH_CONTACTS_PROFILES ;no handle,a;b;c;d;e;f;g;h;i;j,\u00e9\u00e8;x";
    EXPECT_EQ(L"1", Sim(L"SEND CONTROLS " + hostile));
    EXPECT_EQ(hostile, peer.WaitForNotification([](const std::wstring& l) { return StartsWith(l, L"AUTH_"); },
                                                kTimeoutMs));
    // "USERSTATUS AWAY" without its terminating zero, then with three.
    wchar_t hex[64];
    swprintf(hex, 64, L"%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(peer.window())));
    EXPECT_EQ(L"1", Sim(std::wstring(L"SENDBYTES ") + hex + L" 55534552535441545553204157415920"));
    EXPECT_EQ(L"1", Sim(std::wstring(L"SENDBYTES ") + hex + L" 555345525354415455532044" L"4E44000000"));
    // Without a terminating zero the byte count alone ends the line, so the closing blank is kept.
    EXPECT_EQ(L"USERSTATUS AWAY ",
              peer.WaitForNotification([](const std::wstring& l) { return StartsWith(l, L"USERSTATUS"); }, kTimeoutMs));
    // None of the three zeros becomes part of the line.
    EXPECT_EQ(L"USERSTATUS DND",
              peer.WaitForNotification([](const std::wstring& l) { return StartsWith(l, L"USERSTATUS"); }, kTimeoutMs));
}

TEST_F(ClientAppTest, SynchronousRepliesArriveInsideTheSend) {
    EXPECT_TRUE(peer.Send(L"#Q1 PING"));
    // Send has returned, but this thread has not pumped messages since, so a queued reply cannot
    // have arrived yet.
    EXPECT_FALSE(peer.TakeReply(L"#Q1")) << "queued replies come from the client's loop";
    EXPECT_TRUE(peer.PumpUntil([&] { return peer.TakeReply(L"#Q1").has_value(); }, kTimeoutMs));
    Sim(L"REPLIES SYNC");
    EXPECT_TRUE(peer.Send(L"#Q2 PING"));
    // No pumping is needed here: a thread waiting in SendMessage still receives messages sent to
    // its windows, so the reply comes in while Send is running.
    EXPECT_EQ(L"PONG", peer.TakeReply(L"#Q2")) << "the reply must come before SendMessage returns";
}

TEST(ClientApp, AClientThatStartsLateOnlySaysItIsAvailable) {
    // Created before the client starts, so that its window is there to receive the announcement.
    TestPeer control(L"Tolvo-API-Win-Impl");
    ClientProcess client(kExe, kFixture);
    ASSERT_TRUE(client.Start(L"", kTimeoutMs));
    control.AcceptOnlyProcess(client.pid());
    // The announcement only says that a client is available. It attaches nothing, so the peer
    // still has no client window.
    EXPECT_EQ(0x8001u, control.WaitForAttachStatus(kTimeoutMs));
    EXPECT_EQ(nullptr, control.client());
    // Only a discover attaches it.
    control.Discover();
    EXPECT_EQ(0u, control.WaitForAttachStatus(kTimeoutMs));
    EXPECT_EQ(L"PONG", control.Request(L"PING", kTimeoutMs));
}

TEST(ClientApp, AnAttachDelayHoldsTheAnswer) {
    ClientProcess client(kExe, kFixture);
    // Without the announcement, the first attach status this peer sees is the delayed answer to
    // its own discover.
    ASSERT_TRUE(client.Start(L" /noannounce", kTimeoutMs));
    EXPECT_EQ(L"SIM OK", client.Sim(L"ATTACH DELAY 1500"));
    TestPeer peer;
    peer.AcceptOnlyProcess(client.pid());
    const ULONGLONG asked = GetTickCount64();
    peer.Discover();
    EXPECT_EQ(0u, peer.WaitForAttachStatus(kTimeoutMs));
    // 100 ms less than the delay, because the tick count advances in coarse steps and could make
    // the measured time come out slightly short.
    EXPECT_GE(GetTickCount64() - asked, 1400u);
}

TEST(ClientApp, RefusesABrokenFixture) {
    ClientProcess client(kExe, L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/no-such-file.ini");
    EXPECT_FALSE(client.Start(L"", kTimeoutMs));
    // The process ends by itself with exit code 2, which sets a bad fixture apart from the 3 of a
    // failed hand-over.
    EXPECT_EQ(2u, client.WaitForExit(kTimeoutMs));
}

TEST(ClientApp, RegistersItsPathAndLanguage) {
    ClientProcess client(kExe, kFixture);
    // No client is started first: with /register the process writes its values and ends. It writes
    // under HKLM too, so the test needs the rights for that.
    EXPECT_EQ(0u, client.RunAnother(L"\"" + client.exe() + L"\" /register", kTimeoutMs));
    for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        const auto key = kit::win::open_key(root, L"Software\\Tolvo\\Phone");
        ASSERT_TRUE(key);
        const auto path = kit::win::get_string(key.get(), L"TolvoPath");
        ASSERT_TRUE(path);
        // Windows paths ignore case, so a different spelling of the same path is accepted.
        EXPECT_EQ(0, _wcsicmp(client.exe().c_str(), path->c_str()))
            << ::testing::PrintToString(*path) << " is not " << ::testing::PrintToString(client.exe());
        // Registering must not create this value as a side effect.
        EXPECT_FALSE(kit::win::get_string(key.get(), L"Logging"));
    }
    const auto general = kit::win::open_key(HKEY_CURRENT_USER, L"Software\\Tolvo\\Phone\\UI\\General");
    ASSERT_TRUE(general);
    EXPECT_EQ(L"en", kit::win::get_string(general.get(), L"LastLanguage"));
}

// The version decides what the e-mail component offers (SMS needs 2.1.0.1): the client and
// its older copy.
TEST(ClientApp, VersionResourceAsTheEmailComponentReadsIt) {
    const struct {
        const wchar_t* exe;
        const wchar_t* version;
    } cases[] = {
        {L"" TOLVO_BINARY_DIR "/bin/tolvo.exe", L"5.1.0.100"},
        {L"" TOLVO_BINARY_DIR "/client-2.1.0.0/bin/tolvo.exe", L"2.1.0.0"},
    };
    for (const auto& c : cases) {
        const std::wstring exe = testing::WindowsPath(c.exe);
        SCOPED_TRACE(::testing::PrintToString(exe));
        DWORD handle = 0;
        const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &handle);
        // A size of 0 is how a file without version data is reported.
        ASSERT_NE(0u, size);
        std::vector<unsigned char> data(size);
        ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, data.data()));
        // Matches the layout of the translation block, an array of language and code page pairs.
        // The pointer leads into data, so nothing is freed separately.
        struct Translation {
            WORD language, code_page;
        }* translations = nullptr;
        UINT length = 0;
        ASSERT_TRUE(
            VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length));
        // Makes sure there is at least one pair before the first is read.
        ASSERT_GE(length, sizeof(Translation));
        wchar_t query[64];
        // The string table is named by both numbers as four hex digits each: language 0x0409 with
        // code page 0x04b0 gives \StringFileInfo\040904b0\FileVersion.
        swprintf(query, 64, L"\\StringFileInfo\\%04x%04x\\FileVersion", translations[0].language,
                 translations[0].code_page);
        wchar_t* version = nullptr;
        ASSERT_TRUE(VerQueryValueW(data.data(), query, reinterpret_cast<void**>(&version), &length));
        EXPECT_EQ(c.version, std::wstring(version));
    }
}

// The older copy is a whole client: it starts, is reached and recorded in its own instance.
TEST(ClientApp, TheOlderCopyRuns) {
    ClientProcess client(L"" TOLVO_BINARY_DIR "/client-2.1.0.0/bin/tolvo.exe", kFixture);
    ASSERT_TRUE(client.Start(L" /nosplash /minimized", kTimeoutMs));
    TestPeer peer;
    peer.AcceptOnlyProcess(client.pid());
    peer.Discover();
    EXPECT_EQ(0u, peer.WaitForAttachStatus(kTimeoutMs));
    EXPECT_EQ(L"PONG", peer.Request(L"PING", kTimeoutMs));
    // Exactly one start: the records of the other client's runs do not end up in this instance's
    // folder.
    EXPECT_EQ(1u, client.ReadRecords(L"starts.log").size());
}

}  // namespace
}  // namespace tolvo
