// The simulated Outlook program with the add-in, as Outlook runs it: the host loads the
// add-in's DLL through its registration in the add-in list, with the simulated client in
// its own process; what the add-in did is read back over the host's control channel.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addin/contacts/cache_file_name.h"
#include "addin/core/tests/options_key.h"
#include "addin/core/tests/settings_form.h"
#include "sim/client/testing/client_process.h"
#include "sim/outlook/host/driver/host_driver.h"

namespace addin_testing {

using sim::outlook::driver::Fields;
using sim::outlook::driver::HostDriver;
using sim::outlook::driver::Reply;

inline const std::wstring kHost = L"" TOLVO_BINARY_DIR "/bin/outlook-sim.exe";
inline const std::wstring kClientExe = L"" TOLVO_BINARY_DIR "/bin/tolvo.exe";
inline const std::wstring kClientFixture = L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini";
inline constexpr wchar_t kAddin[] = L"Tolvo_for_Outlook.TolvoForOutlook";
inline constexpr wchar_t kBar[] = L"Tolvo Toolbar for Outlook";
// The tag (before its running number) of the bar's first control, the Tools menu's button.
inline constexpr wchar_t kToolsButton[] = L"tolvo_tbb_opentolvo";
inline constexpr DWORD kHostWaitMs = 40000;
// The profile the simulated Outlook logs on to.
inline constexpr wchar_t kHostProfile[] = L"Outlook";

inline const Fields* find_row(const Reply& reply, const std::function<bool(const Fields&)>& match) {
    for (const Fields& row : reply.rows)
        if (match(row)) return &row;
    return nullptr;
}

// A caption without the blanks the contact drop-down pads its name with.
inline std::wstring without_padding(std::wstring caption) {
    while (!caption.empty() && caption.back() == L' ') caption.pop_back();
    return caption;
}

class AddinHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        clear_outlook_options();
        remove_contact_cache();
        set_outlook_option(L"ButtonsQuickLaunch", L"3_4_");
        set_outlook_option(L"ButtonsDropDown", L"1_2_");
        client = std::make_unique<tolvo::testing::ClientProcess>(kClientExe, kClientFixture);
        ASSERT_TRUE(client->Start(L" /nosplash /minimized", kHostWaitMs));
    }
    void TearDown() override {
        host.reset();
        client.reset();
        clear_outlook_options();
        remove_contact_cache();
    }

    // The add-in keeps the address book of the host's profile in a cache file and reads
    // the folders only for what changed since: each test starts from the store's own
    // contacts, whatever an earlier test of the prefix left there.
    static void remove_contact_cache() {
        wchar_t app_data[MAX_PATH] = L"";
        const DWORD length = GetEnvironmentVariableW(L"APPDATA", app_data, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return;
        DeleteFileW((std::wstring(app_data) + L"\\" + addin::contacts::cache_file_below_app_data(kHostProfile)).c_str());
    }

    void start(const std::vector<std::wstring>& args = {}) {
        std::vector<std::wstring> all{std::wstring(L"--addins=") + kAddin};
        all.insert(all.end(), args.begin(), args.end());
        std::wstring error;
        host = HostDriver::start(kHost, all, error);
        ASSERT_TRUE(host) << ::testing::PrintToString(error);
        ASSERT_TRUE(host->wait_for_line({L"host", L"startup-complete", kAddin}, kHostWaitMs)) << journal_text();
        // The store holds the old version's settings item: once they are moved, the add-in
        // opens the settings dialog, which the user leaves unchanged.
        ASSERT_TRUE(close_settings_form()) << "the settings dialog did not open\n" << journal_text();
    }

    // The host's process, through its first window; 0 when it has none.
    DWORD host_process_id() {
        const Reply windows = host->request({L"windows"});
        DWORD process = 0;
        if (!windows.rows.empty())
            GetWindowThreadProcessId(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoull(windows.rows[0][0]))), &process);
        return process;
    }

    bool close_settings_form() {
        const DWORD host_process = host_process_id();
        if (!host_process) return false;
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < kHostWaitMs) {
            if (HWND form = find_settings_form(host_process)) return PostMessageW(form, WM_CLOSE, 0, 0) != 0;
            if (host->wait_exit(100)) return false;
        }
        return false;
    }

    // Asks the host until `done` accepts its reply to `request`, waiting on the host
    // process in between (which also ends the wait when the host died).
    std::optional<Reply> wait_for_reply(const Fields& request, const std::function<bool(const Reply&)>& done) {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < kHostWaitMs) {
            Reply reply = host->request(request);
            if (done(reply)) return reply;
            if (host->wait_exit(100)) return std::nullopt;
        }
        return std::nullopt;
    }

    // A control of the window's product bar (a row of "bars": control bar path kind caption
    // tag tooltip visible enabled ...), once `match` accepts one.
    std::optional<Fields> wait_for_control(const std::wstring& window, const std::function<bool(const Fields&)>& match) {
        std::optional<Fields> control;
        wait_for_reply({L"bars", window}, [&](const Reply& bars) {
            const Fields* row = find_row(bars, [&](const Fields& r) { return r.size() > 8 && r[0] == L"control" && r[1] == kBar && match(r); });
            if (row) control = *row;
            return row != nullptr;
        });
        return control;
    }

    // A control of the window's product bar, once one has a tag that begins with this text
    // (and this tool tip, if given).
    std::optional<Fields> wait_for_button(const std::wstring& window, const std::wstring& tag,
                                          const std::wstring& tooltip = L"") {
        return wait_for_control(window, [&](const Fields& r) {
            return r[5].rfind(tag, 0) == 0 && (tooltip.empty() || r[6] == tooltip);
        });
    }

    // The bar's contact drop-down once it names this contact (the analysis of the window's
    // item has shown its sender or person).
    std::optional<Fields> wait_for_drop_down(const std::wstring& window, const std::wstring& caption) {
        return wait_for_control(window, [&](const Fields& r) { return r[3] == L"popup" && without_padding(r[4]) == caption; });
    }

    bool has_bar(const std::wstring& window) {
        const Reply bars = host->request({L"bars", window});
        return find_row(bars, [](const Fields& r) { return r.size() > 1 && r[0] == L"bar" && r[1] == kBar; });
    }

    // The entry ID of the item with this subject in a folder ("inbox", "contacts", ...).
    std::wstring entry_id(const std::wstring& folder, const std::wstring& subject) {
        const Reply items = host->request({L"items", folder});
        const Fields* row = find_row(items, [&](const Fields& r) { return r.size() > 2 && r[2] == subject; });
        return row ? (*row)[0] : L"";
    }

    // Closes the host: the add-in is disconnected, none of its objects is left alive (its
    // DLL may be unloaded once the host let it go) and the program ends cleanly.
    void quit_and_expect_nothing_left() {
        const size_t before_quit = host->journal_size();
        host->request({L"quit"});
        EXPECT_TRUE(host->wait_for_line({L"host", L"addin-disconnected", kAddin}, kHostWaitMs, before_quit))
            << journal_text();
        const auto unload = host->wait_for_line({L"host", L"addin-unload", kAddin}, kHostWaitMs, before_quit);
        ASSERT_TRUE(unload) << journal_text();
        EXPECT_EQ(L"0x00000000", unload->back()) << "objects of the add-in are still alive";
        const auto exit_code = host->wait_exit(kHostWaitMs);
        ASSERT_TRUE(exit_code);
        EXPECT_EQ(0u, *exit_code);
    }

    void expect_no_error_box() {
        for (const Fields& line : host->journal())
            EXPECT_FALSE(line.size() > 1 && line[0] == L"host" && line[1] == L"dialog") << journal_text();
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

}  // namespace addin_testing
