// The add-in as Outlook runs it: the simulated Outlook program loads the add-in's DLL
// through its registration in the add-in list, with the simulated client in its own
// process; what the add-in did is read back over the host's control channel.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "addin/core/tests/options_key.h"
#include "kit/win/registry.h"
#include "sim/client/testing/client_process.h"
#include "sim/outlook/host/driver/host_driver.h"

namespace {

using sim::outlook::driver::Fields;
using sim::outlook::driver::HostDriver;
using sim::outlook::driver::Reply;

const std::wstring kHost = L"" TOLVO_BINARY_DIR "/bin/outlook-sim.exe";
const std::wstring kExe = L"" TOLVO_BINARY_DIR "/bin/tolvo.exe";
const std::wstring kFixture = L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini";
constexpr wchar_t kAddin[] = L"Tolvo_for_Outlook.TolvoForOutlook";
constexpr wchar_t kBar[] = L"Tolvo Toolbar for Outlook";
constexpr DWORD kWaitMs = 40000;

const Fields* find_row(const Reply& reply, const std::function<bool(const Fields&)>& match) {
    for (const Fields& row : reply.rows)
        if (match(row)) return &row;
    return nullptr;
}

class AddinHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        addin_testing::clear_outlook_options();
        addin_testing::set_outlook_option(L"ButtonsQuickLaunch", L"3_4_");
        addin_testing::set_outlook_option(L"ButtonsDropDown", L"1_2_");
        client = std::make_unique<tolvo::testing::ClientProcess>(kExe, kFixture);
        ASSERT_TRUE(client->Start(L" /nosplash /minimized", kWaitMs));
    }
    void TearDown() override {
        host.reset();
        client.reset();
        addin_testing::clear_outlook_options();
    }

    void start(const std::vector<std::wstring>& args = {}) {
        std::vector<std::wstring> all{std::wstring(L"--addins=") + kAddin};
        all.insert(all.end(), args.begin(), args.end());
        std::wstring error;
        host = HostDriver::start(kHost, all, error);
        ASSERT_TRUE(host) << ::testing::PrintToString(error);
        ASSERT_TRUE(host->wait_for_line({L"host", L"startup-complete", kAddin}, kWaitMs)) << journal_text();
    }

    // The explorer's product bar button, once the add-in's first ticks have built it.
    std::optional<Fields> wait_for_button(const std::wstring& caption) {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < kWaitMs) {
            const Reply bars = host->request({L"bars", L"explorer"});
            const Fields* button = find_row(bars, [&](const Fields& row) {
                return row.size() > 4 && row[0] == L"control" && row[1] == kBar && row[4] == caption;
            });
            if (button) return *button;
            // Waits on the host process, which also ends the wait if the host died.
            if (host->wait_exit(100)) return std::nullopt;
        }
        return std::nullopt;
    }

    std::string journal_text() const {
        std::wstring text;
        if (host)
            for (const Fields& line : host->journal()) {
                for (const auto& field : line) text += field + L" ";
                text += L"\n";
            }
        return ::testing::PrintToString(text);
    }

    std::unique_ptr<tolvo::testing::ClientProcess> client;
    std::unique_ptr<HostDriver> host;
};

TEST_F(AddinHostTest, TheHostLoadsTheAddinWhichBuildsItsToolbarAndJournalsACallOfAKnownCaller) {
    start();
    EXPECT_TRUE(host->wait_for_line({L"host", L"addin-connected", kAddin}, 0)) << journal_text();
    ASSERT_TRUE(wait_for_button(L"Tolvo")) << "the toolbar was not built\n" << journal_text();

    // The old version's settings item of the store was moved into the options and deleted.
    const Reply root = host->request({L"items", L"\\\\Personal Folders"});
    EXPECT_FALSE(find_row(root, [](const Fields& row) {
        return row.size() > 2 && row[2] == L"Tolvo Toolbar for Outlook Settings";
    })) << "the old settings item is still there";

    // Anna Berg's Outlook contact holds her client name: the client rings with her.
    addin_testing::set_outlook_option(L"CreateJournalIncomingCalls", 1);
    const size_t mark = host->journal_size();
    ASSERT_TRUE(client->Sim(L"CALL INCOMING anna.berg"));
    const auto opened = host->wait_for_line({L"host", L"window-opened", L"inspector"}, kWaitMs, mark);
    ASSERT_TRUE(opened) << journal_text();
    const Reply entry = host->request({L"item", L"inspector"});
    ASSERT_TRUE(entry.ok) << ::testing::PrintToString(entry.message);
    const Fields* type = find_row(entry, [](const Fields& row) { return row.size() > 3 && row[0] == L"property" && row[1] == L"Type"; });
    ASSERT_TRUE(type);
    EXPECT_EQ(L"Tolvo Phone Call", (*type)[3]);
    const Fields* link = find_row(entry, [](const Fields& row) { return !row.empty() && row[0] == L"link"; });
    ASSERT_TRUE(link) << "the entry is linked to no contact";
    EXPECT_EQ(L"Anna Berg", link->back());

    // Nothing went wrong on the way: no error box was shown.
    for (const Fields& line : host->journal())
        EXPECT_FALSE(line.size() > 1 && line[0] == L"host" && line[1] == L"dialog") << journal_text();

    // Closing the host shuts the add-in down and the program ends cleanly.
    const size_t before_quit = host->journal_size();
    host->request({L"quit"});
    EXPECT_TRUE(host->wait_for_line({L"host", L"addin-disconnected", kAddin}, kWaitMs, before_quit)) << journal_text();
    const auto exit_code = host->wait_exit(kWaitMs);
    ASSERT_TRUE(exit_code);
    EXPECT_EQ(0u, *exit_code);
}

}  // namespace
