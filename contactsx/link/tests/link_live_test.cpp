// The real transport, dispatcher and sessions in this process, talking with the simulated
// client: what the client received and started is read from its records.
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "contactsx/link/tests/recording_host.h"
#include "contactsx/link/tolvo_api_win_impl.h"
#include "contactsx/model/user_status.h"
#include "kit/testing/dialog_watch.h"
#include "sim/client/protocol/record.h"
#include "sim/client/testing/client_process.h"

namespace TCX {
namespace {

using testing::RecordingHost;
using tolvo::testing::ClientProcess;

// One upper bound shared by the start of the client, the message waits and the waits on processes.
// It costs time only when something fails, because each wait ends as soon as its condition holds.
constexpr DWORD kTimeoutMs = 10000;
const std::wstring kExe = L"" TOLVO_BINARY_DIR "/bin/tolvo.exe";
const std::wstring kFixture = L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini";
const std::wstring kForger = L"" TOLVO_BINARY_DIR "/tests/contactsx_link_forger.exe";

// rfind with position 0 can match at the very start only, so a long line is not searched through.
// An empty prefix matches any text.
bool StartsWith(const std::wstring& text, const std::wstring& prefix) { return text.rfind(prefix, 0) == 0; }

// Empties the queue without blocking. PeekMessageW also lets messages sent from other threads into
// this thread's windows, so a client's WM_COPYDATA gets in here even when nothing was posted.
void PumpWaiting() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Handles this thread's messages until done() or the time limit.
bool PumpUntil(const std::function<bool()>& done, DWORD timeout_ms = kTimeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeout_ms;
    for (;;) {
        PumpWaiting();
        // Checked after the queue is drained and before the deadline is looked at, so a condition
        // met by the last message handled still counts as success.
        if (done()) return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return false;
        // Sleeps for the time that is left at most; now is below deadline here, so the subtraction
        // cannot wrap. A condition that another thread changes without sending this one a message
        // is noticed at the next message or at the deadline.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
    }
}

// Handles every message posted to this thread before this call (posted messages are taken
// in order, so a marker posted last comes out last).
void FlushPosted() {
    const UINT marker = WM_APP + 0x2A;
    // A thread message carries no window. The test for a null hwnd below tells the marker from a
    // window's message that happens to use the same number.
    PostThreadMessageW(GetCurrentThreadId(), marker, 0, 0);
    MSG msg;
    for (;;) {
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // An empty queue does not end the loop: the marker alone does, so a return means that
            // everything posted ahead of it has been dispatched.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, kTimeoutMs, QS_ALLINPUT);
            continue;
        }
        if (msg.message == marker && msg.hwnd == nullptr) return;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Writes the handle in lower-case hex without leading zeros, so 0x1A2B becomes "1a2b". The
// client's traffic records and the forger's command line use this form. Sixteen digits and the
// zero fit well within 32 characters.
std::wstring Hex(HWND window) {
    wchar_t text[32];
    swprintf(text, 32, L"%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)));
    return text;
}

// Waits for every client process that this process started (the shell's starts of
// tolvo.exe) to end; a start handed to the running client is recorded once its process ended.
void WaitForStartedClients(DWORD running_client) {
    // The snapshot is fixed at this moment, so call this after the starts have returned; a process
    // started later is not in it. The ASSERT below leaves this helper only, and the calling test
    // goes on.
    kit::win::UniqueKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    ASSERT_NE(INVALID_HANDLE_VALUE, snapshot.get());
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the structure's size is filled in beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        // The running client has to be left out: it does not end by itself, and waiting for it
        // would use up the whole time limit and then fail.
        if (entry.th32ParentProcessID != GetCurrentProcessId() || entry.th32ProcessID == running_client) continue;
        if (_wcsicmp(entry.szExeFile, L"tolvo.exe") != 0) continue;
        // The open fails for a process that is gone since the snapshot, and then there is nothing
        // left to wait for. SYNCHRONIZE is all the right that a wait needs.
        kit::win::UniqueKernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID));
        if (process) {
            EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.get(), kTimeoutMs));
        }
    }
}

// Splits a recorded start by the usual Windows quoting rules, so the tests see what a started
// program would take as its arguments. Pass a non-empty line: for an empty one CommandLineToArgvW
// returns the path of the current program.
std::vector<std::wstring> Arguments(const std::wstring& command_line) {
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(command_line.c_str(), &count);
    std::vector<std::wstring> arguments(argv, argv + count);
    // The array and its strings are one block, which the caller has to free; the vector has copied
    // the texts by then.
    LocalFree(argv);
    return arguments;
}

// The lines the client received, without their request ids.
std::vector<std::wstring> Received(const ClientProcess& client, HWND from) {
    std::vector<std::wstring> lines;
    // The blank at the end belongs to the match: without it window 1a2 would also pick up the
    // records of window 1a2b.
    const std::wstring prefix = L"IN " + Hex(from) + L" ";
    for (const auto& record : client.ReadRecords(L"traffic.log")) {
        if (!StartsWith(record, prefix)) continue;
        std::wstring line = record.substr(prefix.size());
        if (StartsWith(line, L"#")) {
            // Takes the id off first and then however many blanks follow it, as some lines have
            // two: "#00000008  GET AUTH_CONTACTS_PROFILES" becomes "GET AUTH_CONTACTS_PROFILES".
            // An id with nothing behind it leaves an empty line.
            line.erase(0, line.find(L' '));
            line.erase(0, line.find_first_not_of(L' '));
        }
        lines.push_back(line);
    }
    return lines;
}

// gtest builds a new fixture for each test, so each one gets its own client process, and a changed
// version, a presence or a QUIT does not carry over. Hosts that are locals of a test body are
// destroyed before the client member.
class LiveLinkTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a client
    // that is not there.
    void SetUp() override { ASSERT_TRUE(client.Start(L" /noannounce", kTimeoutMs)) << "the client did not come up"; }

    // Connects and attaches a host's session, and waits until its contacts have loaded.
    void Establish(RecordingHost& host) {
        // A failed ASSERT returns from Establish only; the test that called it carries on and
        // fails at its own checks.
        ASSERT_TRUE(host.session.ConnectApi());
        // Set ahead of Attach, because the load runs out of the messages handled during the wait
        // below. The wait expects exactly one finished load, so pass a host that has not loaded
        // before.
        host.loading_count = 1;
        host.session.Attach();
        ASSERT_TRUE(PumpUntil([&] { return host.loading_finished == 1; }))
            << ::testing::PrintToString(host.calls);
    }

    // Sends a steering command to the simulated client and returns what follows "SIM OK " (7
    // characters), so "SIM OK 12" gives "12" and a bare "SIM OK" gives an empty text. A missing or
    // different answer is recorded as a failure without stopping the test.
    std::wstring Sim(const std::wstring& command) {
        const auto answer = client.Sim(command);
        EXPECT_TRUE(answer && StartsWith(*answer, L"SIM OK")) << ::testing::PrintToString(command) << " -> "
                                                               << ::testing::PrintToString(answer.value_or(L"(none)"));
        return answer && answer->size() > 7 ? answer->substr(7) : L"";
    }

    ClientProcess client{kExe, kFixture};
};

TEST_F(LiveLinkTest, TheClientSeesOneTransportAndTheRequestsInOrder) {
    RecordingHost host;
    Establish(host);

    const HWND window = TolvoAPIWinImpl::ClientFacingWindow();
    ASSERT_TRUE(window);
    wchar_t class_name[260] = {};
    GetClassNameW(window, class_name, 260);
    wchar_t expected[260];
    // Both numbers are padded to eight hex digits: process 4660 shows as 00001234. The cast keeps
    // the lower 32 bits of the instance's address, so in a 64-bit process the name holds just that
    // part.
    swprintf(expected, 260, L"Tolvo-API-Win-Impl:%08x:%08x", static_cast<unsigned>(GetCurrentProcessId()),
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(TolvoAPIWinImpl::Instance())));
    EXPECT_STREQ(expected, class_name);

    // The whole list is compared, so an additional, missing or reordered request fails. The
    // contact list is the eighth request, which is why its record below carries the id #00000008.
    EXPECT_EQ((std::vector<std::wstring>{L"GET TOLVOVERSION", L"GET UI_LANGUAGE", L"GET CONNSTATUS",
                                         L"GET CURRENTUSERHANDLE", L"GET USERSTATUS", L"GET PROFILE PSTN_BALANCE",
                                         L"GET PROFILE PSTN_BALANCE_CURRENCY", L"GET AUTH_CONTACTS_PROFILES"}),
              Received(client, window));
    const auto traffic = client.ReadRecords(L"traffic.log");
    EXPECT_NE(traffic.end(), std::find(traffic.begin(), traffic.end(),
                                       L"IN " + Hex(window) + L" #00000008  GET AUTH_CONTACTS_PROFILES"))
        << "two blanks after the request id of a line with an own id";

    EXPECT_EQ(L"5.1.0.100", host.session.ClientVersion());
    EXPECT_EQ(L"tolvo.user", host.session.CurrentUserHandle());
    EXPECT_TRUE(host.session.IsClientOnline());
    ASSERT_EQ(8u, host.users.size());
    const auto alice = host.users.Find(L"alice.smith");
    ASSERT_TRUE(alice);
    EXPECT_EQ(L"Alice", alice->GetOrEmpty(L"DISPLAYNAME"));
    EXPECT_EQ(5, DisplayState(*alice));
    EXPECT_EQ(std::vector<std::wstring>{L"HandleProfileProperty PSTN_BALANCE 12.50"},
              host.CallsStartingWith(L"HandleProfileProperty PSTN_BALANCE "));

    // A presence change reaches the model.
    Sim(L"USER alice.smith ONLINESTATUS AWAY");
    // alice was looked up before the change and is read through the same pointer here, so the
    // notification has to update the existing entry. Putting a new object into the model would let
    // this wait run out.
    ASSERT_TRUE(PumpUntil([&] { return alice->GetOrEmpty(L"ONLINESTATUS") == L"AWAY"; }));
    EXPECT_EQ(6, DisplayState(*alice));
}

// Takes one session through an attach and a detach per version: the lowest accepted one, a higher
// major, one just below the limit, and one with three parts instead of four.
TEST_F(LiveLinkTest, VersionsTheClientReports) {
    const std::pair<const wchar_t*, bool> versions[] = {{L"4.1.0.0", true}, {L"5.0.0.1", true}, {L"4.0.9.9", false},
                                                        {L"4.1.0", false}};
    RecordingHost host;
    // Establish would not do here: it waits for the contacts to load, and a refused version does
    // not get that far.
    ASSERT_TRUE(host.session.ConnectApi());
    for (const auto& [version, accepted] : versions) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(version)));
        // The client has to report the new version before Attach, as the session asks for it
        // during the handshake that Attach begins.
        Sim(std::wstring(L"VERSION ") + version);
        std::vector<std::wstring> boxes;
        // Notes the caption of each box and presses OK by a posted message, so the callback
        // returns before the box handles it. The vector is declared ahead of the watch and
        // therefore outlives the callback that writes to it.
        kit::testing::DialogWatch watch([&](HWND box) {
            wchar_t caption[64] = {};
            GetWindowTextW(box, caption, 64);
            boxes.push_back(caption);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
        // A HandleDisconnected left from an earlier round would satisfy the wait below at once.
        host.calls.clear();
        host.session.Attach();  // the first registers and broadcasts, later ones probe
        if (accepted) {
            ASSERT_TRUE(PumpUntil([&] { return host.session.Established(); }));
            EXPECT_EQ(version, host.session.ClientVersion());
            EXPECT_TRUE(boxes.empty());
        } else {
            // The first condition also guards calls.back(), which must not be used on an empty
            // list. The box and the call are both awaited, so the checks do not depend on which
            // comes first.
            ASSERT_TRUE(PumpUntil([&] { return !host.CallsStartingWith(L"HandleDisconnected").empty() &&
                                               host.calls.back() == L"HandleDisconnected" && !boxes.empty(); }));
            EXPECT_EQ(std::vector<std::wstring>{L"Error"}, boxes);
            EXPECT_FALSE(host.session.Established());
            // 0 is the code of a successful attachment. Refusing the version leaves this status as
            // it is, and Established() is what tells the two cases apart.
            EXPECT_EQ(0, host.session.AttachStatus());
        }
        // Ends this round's attachment, so that the next Attach goes through a handshake with the
        // next version.
        host.session.Detach();
    }
}

TEST_F(LiveLinkTest, TwoSessionsInOneProcess) {
    RecordingHost first, second(false);
    Establish(first);
    // Taken between the two attachments, so that any call the second one causes at the first host
    // shows as a higher count.
    const size_t first_mark = first.calls.size();
    Establish(second);

    // The later one learnt of the link from its own probe; the first heard nothing of it.
    const auto traffic = client.ReadRecords(L"traffic.log");
    const std::wstring window = Hex(TolvoAPIWinImpl::ClientFacingWindow());
    // The request counter belongs to the process and not to the session: the first host used the
    // ids 1 to 8, so the second one's first line is number 9.
    EXPECT_NE(traffic.end(), std::find(traffic.begin(), traffic.end(), L"IN " + window + L" #00000009 PING"));
    EXPECT_EQ(first_mark, first.calls.size()) << ::testing::PrintToString(first.calls);
    EXPECT_EQ(8u, second.users.size());
    EXPECT_TRUE(second.CallsStartingWith(L"HandleProfileProperty").empty()) << "the combo-like host asked no balance";

    // Notifications reach both, in order.
    Sim(L"USER alice.smith ONLINESTATUS DND");
    Sim(L"CALL INCOMING alice.smith");
    // The call was announced after the presence change, so once its status has arrived at a host,
    // the presence line should be there too. The last two entries are then compared, which checks
    // the order as well.
    ASSERT_TRUE(PumpUntil([&] {
        return !first.CallsStartingWith(L"HandleCallStatus").empty() && !second.CallsStartingWith(L"HandleCallStatus").empty();
    }));
    for (const RecordingHost* host : {&first, &second}) {
        const auto calls = std::vector<std::wstring>(host->calls.end() - 2, host->calls.end());
        EXPECT_EQ((std::vector<std::wstring>{L"HandleUserProperty alice.smith ONLINESTATUS DND",
                                             L"HandleCallStatus 1 STATUS RINGING"}),
                  calls);
    }

    // The client quits: both are told, in registration order.
    Sim(L"QUIT");
    // 3 is the attach code for "not available". It has to be the last call at both hosts, so
    // nothing else may follow the news that the client is gone.
    ASSERT_TRUE(PumpUntil([&] {
        return first.calls.back() == L"FireApiAttached 3" && second.calls.back() == L"FireApiAttached 3";
    }));
    EXPECT_EQ(std::optional<DWORD>(0), client.WaitForExit(kTimeoutMs));
    EXPECT_FALSE(TolvoAPIWinImpl::Instance()->IsAttached());
    // The sessions were told of the end, so they refuse to send by themselves. A killed client,
    // which says nothing, is different: there the session still accepts commands.
    EXPECT_FALSE(first.session.SendCommand(L"OPEN", L"SEARCH"));
}

// The hosts live on the heap because they must die at chosen moments in the middle of a delivery,
// which locals could not do.
TEST_F(LiveLinkTest, HostsDestroyedWhileALineIsHandedRound) {
    auto* first = new RecordingHost;
    auto* second = new RecordingHost;
    auto* third = new RecordingHost;
    // The order of establishing is the order in which the hosts are called, so first gets the line
    // while second and third are still waiting for it.
    for (auto* host : {first, second, third}) Establish(*host);

    // The first host destroys the two others from inside its own event: the walk skips them.
    first->on_call = [&](const std::wstring& call) {
        // Matches one exact call, so the deletion happens during this delivery and no other. The
        // pointers are cleared as the signal for the wait below.
        if (call == L"HandleUserProperty alice.smith ONLINESTATUS AWAY") {
            delete second;
            delete third;
            second = third = nullptr;
        }
    };
    Sim(L"USER alice.smith ONLINESTATUS AWAY");
    ASSERT_TRUE(PumpUntil([&] { return second == nullptr; }));

    // The last host goes from inside its event: the dispatcher and the transport stop after
    // the delivery that is running.
    bool gone = false;
    first->on_call = [&, host = first](const std::wstring& call) {
        if (call == L"HandleUserProperty alice.smith ONLINESTATUS DND") {
            delete host;
            gone = true;
        }
    };
    Sim(L"USER alice.smith ONLINESTATUS DND");
    // A further line behind the one that ends the last host, so that a delivery is still under way
    // when no session is left to take it.
    Sim(L"USER alice.smith ONLINESTATUS NA");
    ASSERT_TRUE(PumpUntil([&] { return gone; }));
    // Lets anything still posted be handled first, so the two checks describe the state after late
    // deliveries and not just the moment of the deletion.
    FlushPosted();
    EXPECT_EQ(nullptr, TolvoAPIWinImpl::Instance());
    EXPECT_EQ(0, TolvoDispatchedAPIHolder::HolderCount());

    // A new control starts everything afresh.
    RecordingHost again;
    Establish(again);
    EXPECT_EQ(8u, again.users.size());
}

TEST_F(LiveLinkTest, AClientThatWasKilledDropsTheLinkAtTheNextSend) {
    RecordingHost host;
    Establish(host);
    // Ends the process without letting it run any code of its own, so it cannot announce its
    // departure as it does on QUIT.
    ASSERT_TRUE(TerminateProcess(client.process(), 1));
    // TerminateProcess returns before the process has ended. Without the wait the next send might
    // still find the client's window.
    ASSERT_TRUE(client.WaitForExit(kTimeoutMs));
    // This send is where the transport learns of the loss: it fails and drops the link in the same
    // step.
    EXPECT_FALSE(host.session.SendCommand(L"OPEN", L"SEARCH"));
    EXPECT_FALSE(TolvoAPIWinImpl::Instance()->IsAttached());
    // The session stays attached until a status says otherwise; the transport sends nothing.
    EXPECT_TRUE(host.session.SendCommand(L"OPEN", L"SEARCH"));
}

std::wstring HexBytes(const std::string& bytes) {
    std::wstring hex;
    // Going through unsigned char matters: a negative char would be widened with its sign, and C3
    // would print as FFFFFFC3. Each byte gives two digits, so the bytes C3 BC become "C3BC".
    for (unsigned char b : bytes) {
        wchar_t pair[3];
        swprintf(pair, 3, L"%02X", b);
        hex += pair;
    }
    return hex;
}

TEST_F(LiveLinkTest, IncomingPayloadsAreDecodedStrictly) {
    RecordingHost host;
    Establish(host);
    const std::string head = "USERSTATUS ";
    // A missing value stands for a refused line. Refused are C0 80 (zero in two bytes), ED A0 80
    // (the surrogate D800), F4 90 80 80 (110000, above the last code point) and a text cut inside
    // a character. Zeros at the end are dropped, one in the middle stays. The k case is 11 + 1012
    // = 1023 bytes long, just below 1024, and the x case far above it.
    const std::pair<std::string, std::optional<std::wstring>> cases[] = {
        {head + "\xC3\xBC", L"\u00FC"},
        {head + "\xE2\x82\xAC", L"\u20AC"},
        {head + "\xF0\x9D\x84\x9E", L"\xD834\xDD1E"},
        {head + std::string("ok\0\0\0", 5), L"ok"},
        {head + std::string("a\0b\0", 4), std::wstring(L"a\0b", 3)},
        {head + "\xC0\x80", std::nullopt},
        {head + "\xED\xA0\x80", std::nullopt},
        {head + "\xF4\x90\x80\x80", std::nullopt},
        {head + "cut\xE2\x82", std::nullopt},
        {head + std::string(1024 - head.size() - 1, 'k'), std::wstring(1024 - head.size() - 1, L'k')},
        {head + std::string(5000, 'x'), std::wstring(5000, L'x')},
    };
    for (const auto& [bytes, expected] : cases) {
        SCOPED_TRACE(::testing::PrintToString(bytes.substr(0, 40)));
        // Plants a known value directly in the session. A refused line must leave it there, which
        // could not be told from a leftover of the previous case otherwise.
        host.session.OnMessage(L"USERSTATUS before");
        // Hex digits carry zeros and malformed sequences through a command that is itself text.
        Sim(L"SENDBYTES CONTROLS " + HexBytes(bytes));
        // A second line behind it: once it arrived, the first one had been handled.
        Sim(L"SEND CONTROLS PROFILE PSTN_BALANCE marker");
        const size_t marks = host.CallsStartingWith(L"HandleProfileProperty PSTN_BALANCE marker").size();
        ASSERT_TRUE(PumpUntil([&] {
            return host.CallsStartingWith(L"HandleProfileProperty PSTN_BALANCE marker").size() > marks - 0 &&
                   host.calls.back() == L"HandleProfileProperty PSTN_BALANCE marker";
        }));
        EXPECT_EQ(expected.value_or(L"before"), host.session.UserStatus());
        host.calls.clear();
    }
}

TEST_F(LiveLinkTest, LongLinesGoOutWhole) {
    RecordingHost host;
    Establish(host);
    // The fill is 1001 characters long, which makes the line with its closing zero exactly 1024
    // bytes.
    const std::wstring near_limit(1024 - 1 - 10 - 12, L'n');  // id, blank, "OPEN SEARCH ", text: 1023 bytes
    // In UTF-8 this text takes 2 + 5000 + 1 + 3 = 5006 bytes for 5003 characters. With a wide
    // character at each end, mixing up the two counts or cutting the line would show in the
    // record.
    const std::wstring long_text = L"\u00FC" + std::wstring(5000, L'l') + L" \u20AC";
    EXPECT_TRUE(host.session.SendCommand3(L"OPEN", L"SEARCH", near_limit));
    EXPECT_TRUE(host.session.SendCommand3(L"OPEN", L"SEARCH", long_text));
    Sim(L"GET PEERS");  // the client has handled both lines before it answers
    const auto actions = client.ReadRecords(L"actions.log");
    // The two records are addressed from the end of the log, which needs at least two of them; a
    // fatal check keeps the index from going below zero.
    ASSERT_GE(actions.size(), 2u);
    EXPECT_EQ(L"OPEN SEARCH " + near_limit, actions[actions.size() - 2]);
    EXPECT_EQ(L"OPEN SEARCH " + long_text, actions.back());
}

TEST_F(LiveLinkTest, ForgedMessagesFromAnotherProcessChangeNothing) {
    RecordingHost host;
    Establish(host);
    const size_t mark = host.calls.size();
    // The path is quoted because it may contain blanks. The forger gets both window handles in
    // hex, as it runs in another process and has no other way to learn them here.
    const std::wstring command = L"\"" + tolvo::testing::WindowsPath(kForger) + L"\" " +
                                 Hex(TolvoAPIWinImpl::DeliveryWindow()) + L" " +
                                 Hex(TolvoAPIWinImpl::ClientFacingWindow());
    const auto exit_code = client.RunAnother(command, kTimeoutMs);
    ASSERT_TRUE(exit_code);
    EXPECT_EQ(0u, *exit_code) << "a line from a window that is not the client is refused";
    // A forged message that was accepted and passed on by posting would be handled here, and so
    // would appear in the calls compared next.
    FlushPosted();
    EXPECT_EQ(mark, host.calls.size()) << ::testing::PrintToString(host.calls);
    EXPECT_NE(L"FORGED", host.session.UserStatus());
    EXPECT_TRUE(host.session.Established());

    // The real link still works.
    Sim(L"USER alice.smith ONLINESTATUS NA");
    // The count was still at the mark a moment ago, so the first call beyond it must come from
    // this line.
    ASSERT_TRUE(PumpUntil([&] { return host.calls.size() > mark; }));
    EXPECT_EQ(L"HandleUserProperty alice.smith ONLINESTATUS NA", host.calls.back());
}

TEST_F(LiveLinkTest, HostileHandlesStartNothing) {
    RecordingHost host;
    Establish(host);
    const std::wstring long_handle(10000, L'h');
    // A contact list as a hostile client could send it (items joined by ","; fields by ";").
    const std::wstring list = L"AUTH_CONTACTS_PROFILES bo\"b,bob /register,a?sms,a&b,%22,cr\rx,lf\nx,alice.smith,"
                              L"+4930123,a_b-c," + long_handle;
    Sim(L"SEND CONTROLS " + list);
    // The list has 11 items, while the model held 8 contacts. Reaching 11 therefore means that the
    // new list replaced the old one instead of being added to it.
    ASSERT_TRUE(PumpUntil([&] { return host.users.size() == 11; })) << host.users.size();
    // Earlier starts may be in the log already, so the later checks look only at what comes after
    // this count.
    const auto starts_before = client.ReadRecords(L"starts.log").size();

    // ";" separates the fields of an item, so this handle cannot arrive through the list and is
    // added by hand. With the seven from the list that makes eight.
    std::vector<std::wstring> hostile = {L"a;b"};
    std::vector<std::wstring> fine;
    for (const auto& user : host.users) {
        const auto& handle = user->GetOrEmpty(L"HANDLE");
        (handle == L"alice.smith" || handle == L"+4930123" || handle == L"a_b-c" || handle == long_handle ? fine
                                                                                                            : hostile)
            .push_back(handle);
    }
    ASSERT_EQ(8u, hostile.size());
    for (const auto& handle : hostile) {
        EXPECT_FALSE(host.session.CallUsers({handle})) << ::testing::PrintToString(handle);
        EXPECT_FALSE(host.session.SendVoicemail(handle)) << ::testing::PrintToString(handle);
        // The first recipient is a good one: a single bad handle has to refuse the whole message,
        // not just drop out of it.
        EXPECT_FALSE(host.session.SendSms({L"alice.smith", handle})) << ::testing::PrintToString(handle);
    }
    // Prints the length and not the handle, since one of them has 10000 characters.
    for (const auto& handle : fine) EXPECT_TRUE(host.session.CallUsers({handle})) << handle.size();
    // The records of these starts are complete only when the started processes have ended, so the
    // log must not be read earlier.
    WaitForStartedClients(client.pid());

    const auto starts = client.ReadRecords(L"starts.log");
    // One start for each accepted call and none for the refused ones; a start caused by a hostile
    // handle would raise the count.
    ASSERT_EQ(starts_before + fine.size(), starts.size());
    for (size_t i = 0; i < fine.size(); ++i) {
        const auto arguments = Arguments(starts[starts_before + i]);
        // Exactly the program and one parameter, so nothing in a handle has split off a further
        // switch.
        ASSERT_EQ(2u, arguments.size()) << ::testing::PrintToString(starts[starts_before + i].substr(0, 80));
        EXPECT_EQ(tolvo::testing::WindowsPath(kExe), arguments[0]);
        // The calls run as separate processes that may write their records in any order, so each
        // start is compared with all the accepted handles. For +4930123 the parameter is
        // "/uri:TOLVO:+4930123?CALL".
        const bool any = std::any_of(fine.begin(), fine.end(),
                                     [&](const std::wstring& h) { return arguments[1] == L"/uri:TOLVO:" + h + L"?CALL"; });
        EXPECT_TRUE(any) << ::testing::PrintToString(arguments[1].substr(0, 80));
    }
}

// A client played by the test, on a thread of its own: it answers a discover of this
// process with attach status 0 and keeps every WM_COPYDATA exactly as it came; it can answer 0, or stop
// answering (blocked until released, at most 20 s).
class RawClient {
public:
    // The bytes are a copy including the closing zero, since the data behind a WM_COPYDATA is
    // valid only while the message is being handled.
    struct Received {
        ULONG_PTR type;
        DWORD count;
        std::string bytes;
    };
    enum class Mode { Take, Refuse, Hang };

    // A manual-reset event: once set it stays set, so every later message that would block passes
    // straight through while the client is being taken down.
    RawClient() : release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        kit::win::UniqueKernelHandle ready(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        // Started in the body and not in the initialiser list, because the mutex, the list and the
        // handles are declared after the thread and must be constructed before it uses them.
        thread_ = std::thread([this, event = ready.get()] { Run(event); });
        // Returns once the window exists; a discover broadcast before that would find nobody. The
        // wait also lets the local event outlive its use in the thread.
        WaitForSingleObject(ready.get(), kTimeoutMs);
    }
    ~RawClient() {
        // The order matters: a blocked window procedure must be let go first, or the thread would
        // not get to the WM_QUIT and the join would wait out the rest of its 20 seconds.
        SetEvent(release_.get());
        PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
        thread_.join();
    }

    std::vector<Received> received() {
        // Hands out a copy made under the lock, so a test can index and compare it while the
        // window's thread adds more.
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    // Written by the test's thread and read by the window's thread, hence atomic. Set it before
    // the send that it is meant for.
    std::atomic<Mode> mode{Mode::Take};

private:
    void Run(HANDLE ready) {
        thread_id_ = GetCurrentThreadId();
        discover_ = RegisterWindowMessageW(L"TolvoControlAPIDiscover");
        attach_ = RegisterWindowMessageW(L"TolvoControlAPIAttach");
        WNDCLASSW window_class{};
        window_class.lpfnWndProc = &RawClient::WindowProc;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = L"TolvoTestRawClient";
        // A second RawClient in the same process finds the class already registered. That does no
        // harm, as the existing class has the same window procedure.
        RegisterClassW(&window_class);
        // An ordinary top-level window, though not shown: a message-only window would not receive
        // the broadcast discover.
        window_ = CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, nullptr, nullptr,
                                  window_class.hInstance, nullptr);
        // Messages that arrive during the creation find no object yet and fall through to the
        // default handling, which is why the procedure tests self.
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // Signalled last: the thread id, the message numbers and the window are all written by
        // now, and the constructor's caller may rely on them.
        SetEvent(ready);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
        // A window can be destroyed only by the thread that created it, so this is done here and
        // not in the destructor.
        DestroyWindow(window_);
    }

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        auto* self = reinterpret_cast<RawClient*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && message == self->discover_) {
            // Other test programs broadcast too: only this process's transport is served.
            DWORD process = 0;
            GetWindowThreadProcessId(reinterpret_cast<HWND>(wparam), &process);
            if (process != GetCurrentProcessId()) return 0;
            // wparam of the discover names the asker's window, and the answer carries this window
            // with 0 as its status. It is posted, so the broadcast does not wait for the answer to
            // be handled.
            PostMessageW(reinterpret_cast<HWND>(wparam), self->attach_, reinterpret_cast<WPARAM>(window), 0);
            return 0;
        }
        if (self && message == WM_COPYDATA) {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
            {
                // The lock ends with this block, ahead of the possible wait, so received() is not
                // held up by a hanging client.
                std::lock_guard<std::mutex> lock(self->mutex_);
                self->received_.push_back(
                    {data->dwData, data->cbData, std::string(static_cast<const char*>(data->lpData), data->cbData)});
            }
            if (self->mode == Mode::Hang) WaitForSingleObject(self->release_.get(), 20000);
            // The result goes back to the sender as the answer to its message: 0 is a refusal, 1
            // an acceptance. Hang gives 1 as well, after its wait.
            return self->mode == Mode::Refuse ? 0 : 1;
        }
        return DefWindowProcW(window, message, wparam, lparam);
    }

    kit::win::UniqueKernelHandle release_;
    std::thread thread_;
    DWORD thread_id_ = 0;
    HWND window_ = nullptr;
    UINT discover_ = 0, attach_ = 0;
    std::mutex mutex_;
    std::vector<Received> received_;
};

TEST(RawClientLink, FramingOfTheLinesSent) {
    RawClient raw;
    RecordingHost host;
    ASSERT_TRUE(host.session.ConnectApi());
    host.session.Attach();
    ASSERT_TRUE(PumpUntil([&] { return !raw.received().empty(); }));
    const auto first = raw.received()[0];
    EXPECT_EQ(0u, first.type);
    // 9 characters of id, a blank, the 16 of "GET TOLVOVERSION" and the closing zero make 27. The
    // zero is part of the count sent.
    EXPECT_EQ(27u, first.count);
    EXPECT_EQ(std::string("#00000001 GET TOLVOVERSION\0", 27), first.bytes);

    // Nothing comes back, so the session is still in its handshake and may send.
    const std::wstring fills(1024 - 1 - 10 - 12, L'f');
    EXPECT_TRUE(host.session.SendCommand3(L"OPEN", L"SEARCH", fills));
    const std::wstring longer = std::wstring(4000, L'l') + L"\u20AC";
    EXPECT_TRUE(host.session.SendCommand3(L"OPEN", L"SEARCH", longer));
    EXPECT_TRUE(TolvoAPIWinImpl::Instance()->Send(L""));
    const auto received = raw.received();
    ASSERT_EQ(3u, received.size()) << "an empty line is not sent";
    EXPECT_EQ(1024u, received[1].count);
    EXPECT_EQ("#00000002 OPEN SEARCH " + std::string(fills.size(), 'f') + '\0', received[1].bytes);
    // Id with blank, command, text, three bytes for the last character and the zero: 4026 bytes in
    // one message, not split into parts.
    EXPECT_EQ(10u + 12u + 4000u + 3u + 1u, received[2].count);
    // Starts four bytes before the end, which are the three of the last character and the zero.
    EXPECT_EQ("\xE2\x82\xAC", received[2].bytes.substr(received[2].bytes.size() - 4, 3));
}

TEST(RawClientLink, AClientThatAnswersZeroOrStopsAnsweringIsDropped) {
    RawClient raw;
    RecordingHost host;
    ASSERT_TRUE(host.session.ConnectApi());
    host.session.Attach();
    ASSERT_TRUE(PumpUntil([&] { return !raw.received().empty(); }));
    // Makes sure the link is up beforehand, so that finding it down after the refused send means
    // something.
    ASSERT_TRUE(TolvoAPIWinImpl::Instance()->IsAttached());

    raw.mode = RawClient::Mode::Refuse;
    EXPECT_FALSE(host.session.SendCommand(L"OPEN", L"SEARCH"));
    EXPECT_FALSE(TolvoAPIWinImpl::Instance()->IsAttached());

    // The host attaches again: with the link down its registration asks the client to
    // announce itself again. Then the client's thread blocks: the send gives up after its limit
    // instead of holding this thread for ever.
    raw.mode = RawClient::Mode::Take;
    host.session.Detach();
    host.session.Attach();
    // Both are needed: the transport is attached again, and the session has been told of it with
    // status 0.
    ASSERT_TRUE(PumpUntil([&] { return TolvoAPIWinImpl::Instance()->IsAttached() && host.session.AttachStatus() == 0; }));
    raw.mode = RawClient::Mode::Hang;
    // The client would answer 1 after 20 seconds, so this holds only while the transport's own
    // limit is shorter than that.
    EXPECT_FALSE(host.session.SendCommand(L"OPEN", L"OPTIONS"));
    EXPECT_FALSE(TolvoAPIWinImpl::Instance()->IsAttached());
}

}  // namespace
}  // namespace TCX
