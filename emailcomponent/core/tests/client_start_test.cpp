// Starting the client with a URI, against the simulated client: whatever the URI holds,
// the client's recorded command line is its path and the one "/uri:" parameter.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emailcomponent/core/client_command_line.h"
#include "emailcomponent/core/tests/tec_fixture.h"
#include "emailcomponent/core/client_start.h"
#include "emailcomponent/core/registry_text.h"
#include "kit/testing/hresult.h"
#include "sim/client/testing/client_process.h"

namespace {

const std::wstring kExe = L"" TOLVO_BINARY_DIR "/bin/tolvo.exe";
const std::wstring kFixture = L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini";

TEST(ClientStart, HostileUrisReachTheClientAsOneParameter) {
    tolvo::testing::ClientProcess client(kExe, kFixture);
    ASSERT_TRUE(client.Start(L" /nosplash /minimized", 10000));
    std::wstring path;
    ASSERT_HR(S_OK, tec::GetClientPath(path));
    const std::wstring uris[] = {
        L"tolvo:someone?call",
        L"tolvo:a\" /sendto: C:\\secret.txt",
        L"tolvo:a&b?call&origin=OLTB",
        L"tolvo:a b?call",
        L"tolvo:a\\\" /register",
        std::wstring(L"tolvo:a\r\n/nosplash\t\x01"),
        L"tolvo:" + std::wstring(10000, L'a') + L"?call",
    };
    for (const auto& uri : uris) {
        kit::win::UniqueKernelHandle process;
        ASSERT_HR(S_OK, tec::LaunchClient(path, uri, &process)) << uri.substr(0, 40);
        // The launched process has to end by itself within ten seconds; waiting for that keeps the
        // log from being read before its record is there.
        ASSERT_EQ(WaitForSingleObject(process.get(), 10000), WAIT_OBJECT_0);
        const auto starts = client.ReadRecords(L"starts.log");
        ASSERT_FALSE(starts.empty());
        // The result can be dereferenced unchecked because LaunchClient has just accepted the same
        // path and URI.
        EXPECT_EQ(starts.back(), *tec::ClientCommandLine(path, uri));
        const auto args = tec::testing::SplitCommandLine(starts.back());
        ASSERT_EQ(args.size(), 2u) << starts.back().substr(0, 80);
        EXPECT_EQ(args[1], L"/uri:" + tec::EncodeUriForCommandLine(uri));
    }
    // Each quote grows to the three characters %22, so 40000 of them need 120000.
    EXPECT_HR(E_INVALIDARG, tec::LaunchClient(path, std::wstring(40000, L'"')));
}

}  // namespace
