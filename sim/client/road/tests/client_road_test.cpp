// Three processes, as the suite runs: this test starts the simulated Outlook; its add-in
// has the e-mail component double start the client with a call URI through the shell, then
// start or attach (TolvoPath with " /nosplash /minimized", handle inheritance on) and wait
// for the attachment event; the client serves the library in the host's process, which is
// not this one.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/win/handle.h"
#include "kit/win/registry.h"
#include "sim/client/protocol/line.h"
#include "sim/client/protocol/record.h"
#include "sim/client/protocol/transport_names.h"
#include "sim/client/testing/client_process.h"
#include "sim/outlook/host/driver/host_driver.h"

namespace {

using sim::outlook::driver::HostDriver;

const std::wstring kExe = L"" TOLVO_BINARY_DIR "/bin/tolvo.exe";
const std::wstring kFixture = L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini";
constexpr DWORD kStartWaitMs = 40000;  // the component's own wait is 30000 ms

DWORD ProcessOf(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return pid;
}

DWORD ParentOf(DWORD pid) {
    const kit::win::UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
        if (entry.th32ProcessID == pid) return entry.th32ParentProcessID;
    return 0;
}

TEST(ClientRoad, TheHostStartsTheClientThroughTheComponentAndItAttachesToTheHost) {
    // The instance, fixture, records and peer filter (this process) go into the environment,
    // which the host and the client it starts inherit; this test does not start the client.
    tolvo::testing::ClientProcess client(kExe, kFixture);
    std::wstring error;
    auto host = HostDriver::start(L"" TOLVO_BINARY_DIR "/bin/outlook-sim.exe",
                                  {L"--addins=TolvoSimTest.ClientRoadAddin", L"--no-explorer"}, error);
    ASSERT_TRUE(host) << ::testing::PrintToString(error);
    const auto connected = host->wait_for_line({L"road", L"connected"}, kStartWaitMs);
    ASSERT_TRUE(connected) << "the add-in did not run";
    ASSERT_EQ(L"0x00000000", connected->at(2)) << "the component double could not connect";
    const auto outcome = host->wait_for(
        [](const sim::outlook::driver::Fields& line) {
            return line.size() >= 2 && line[0] == L"road" && (line[1] == L"attached" || line[1] == L"not-attached");
        },
        kStartWaitMs);
    ASSERT_TRUE(outcome) << "the start wait did not end";
    ASSERT_EQ(L"attached", outcome->at(1)) << ::testing::PrintToString(*outcome);
    const DWORD host_pid = std::stoul(outcome->at(2));
    EXPECT_NE(GetCurrentProcessId(), host_pid);

    // The client the host started: the component's command line, a child of the host.
    const HWND client_window = client.window();
    ASSERT_NE(nullptr, client_window);
    const DWORD client_pid = ProcessOf(client_window);
    EXPECT_EQ(host_pid, ParentOf(client_pid));
    const auto phone = kit::win::open_key(HKEY_CURRENT_USER, L"Software\\Tolvo\\Phone");
    ASSERT_TRUE(phone);
    const auto path = kit::win::get_string(phone.get(), L"TolvoPath");
    ASSERT_TRUE(path);
    // Both starts reached the one client (whichever process made the instance, the other
    // handed its command line over).
    const std::vector<std::wstring> starts = client.ReadRecords(L"starts.log");
    ASSERT_EQ(2u, starts.size());
    const std::wstring uri_start = L"\"" + *path + L"\" \"/uri:tolvo:bob.jones?call&origin=OLTB\"";
    const std::wstring plain_start = L"\"" + *path + L"\" /nosplash /minimized";
    EXPECT_TRUE((starts[0] == uri_start && starts[1] == plain_start) || (starts[0] == plain_start && starts[1] == uri_start))
        << ::testing::PrintToString(starts);
    const std::vector<std::wstring> actions = client.ReadRecords(L"actions.log");
    EXPECT_EQ(std::vector<std::wstring>{L"URI CALL bob.jones origin=OLTB"}, actions);

    // Its one peer is the library, attached, in the host's process.
    const auto peers = client.Sim(L"GET PEERS");
    ASSERT_TRUE(peers);
    const auto items = tolvo::SplitList(peers->substr(7));
    ASSERT_EQ(1u, items.size()) << ::testing::PrintToString(*peers);
    const size_t colon = items[0].find(L':');
    EXPECT_EQ(L":library:ATTACHED", items[0].substr(colon));
    const HWND library = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoull(items[0].substr(0, colon), nullptr, 16)));
    EXPECT_EQ(host_pid, ProcessOf(library));

    // The client goes with the test.
    const kit::win::UniqueKernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, client_pid));
    EXPECT_EQ(L"SIM OK", client.Sim(L"QUIT"));
    if (process) {
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.get(), 10000));
    }
}

}  // namespace
