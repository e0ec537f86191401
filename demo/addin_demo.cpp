// The add-in's demo: the simulated Outlook program loads the add-in through its
// registration beside the simulated client; the add-in connects the e-mail component to
// the client, fills the address book from Outlook's contact folders and builds its
// toolbar on the explorer and on an opened mail, both saved as pictures. The user selects
// a friend's mail: the bar fills with her presence and actions; she is called from the bar
// and its call button becomes the hang-up; the client rings with a caller whose Outlook
// contact holds her client name, and the call becomes a journal entry linked to that
// contact; each step is saved as a picture; closing Outlook shuts the add-in down.
// Everything is read back over the host's control channel.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addin/core/tests/settings_form.h"
#include "kit/win/registry.h"
#include "sim/client/testing/client_process.h"
#include "sim/outlook/host/driver/host_driver.h"

using sim::outlook::driver::Fields;
using sim::outlook::driver::HostDriver;
using sim::outlook::driver::Reply;

namespace {

constexpr wchar_t kAddin[] = L"Tolvo_for_Outlook.TolvoForOutlook";
constexpr wchar_t kOptionsKey[] = L"Software\\Tolvo\\Toolbars\\Outlook";
constexpr wchar_t kBar[] = L"Tolvo Toolbar for Outlook";
// The tag (before its running number) of the bar's first control, the Tools menu's button.
constexpr wchar_t kToolsButton[] = L"tolvo_tbb_opentolvo";
constexpr DWORD kWaitMs = 40000;

void print(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::wstring module_folder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

const Fields* find_row(const Reply& reply, const std::function<bool(const Fields&)>& match) {
    for (const Fields& row : reply.rows)
        if (match(row)) return &row;
    return nullptr;
}

// The window's product bar, once it holds the Tools menu's button.
bool wait_for_bar(HostDriver& host, const std::wstring& window) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < kWaitMs) {
        const Reply bars = host.request({L"bars", window});
        if (find_row(bars, [](const Fields& row) {
                return row.size() > 5 && row[0] == L"control" && row[1] == kBar && row[5].rfind(kToolsButton, 0) == 0;
            }))
            return true;
        if (host.wait_exit(100)) return false;
    }
    return false;
}

// A control of the window's product bar that `match` accepts, once there is one (its row of
// "bars": control bar path kind caption tag tooltip visible enabled ...).
std::optional<Fields> wait_for_control(HostDriver& host, const std::wstring& window,
                                       const std::function<bool(const Fields&)>& match) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < kWaitMs) {
        const Reply bars = host.request({L"bars", window});
        if (const Fields* row = find_row(bars, [&](const Fields& r) {
                return r.size() > 8 && r[0] == L"control" && r[1] == kBar && match(r);
            }))
            return *row;
        if (host.wait_exit(100)) return std::nullopt;
    }
    return std::nullopt;
}

std::wstring without_padding(std::wstring caption) {
    while (!caption.empty() && caption.back() == L' ') caption.pop_back();
    return caption;
}

// The window's picture in the screenshots folder beside the build's programs.
bool capture(HostDriver& host, const std::wstring& bin, const std::wstring& window, const std::wstring& name) {
    const std::wstring folder = bin.substr(0, bin.find_last_of(L"\\/")) + L"\\screenshots";
    CreateDirectoryW(folder.c_str(), nullptr);
    const Reply saved = host.request({L"capture", window, folder + L"\\" + name});
    if (saved.ok) print(L"screenshot: " + saved.message);
    return saved.ok;
}

int fail(const std::wstring& what) {
    print(L"FAILED: " + what);
    return 1;
}

}  // namespace

int main() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::wstring bin = module_folder();
    print(L"== The add-in in Outlook ==");
    // The user has chosen the buttons and asked for a journal entry of every incoming call.
    if (const auto key = kit::win::create_key(HKEY_CURRENT_USER, kOptionsKey)) {
        kit::win::set_string(key.get(), L"ButtonsQuickLaunch", L"3_4_");
        kit::win::set_string(key.get(), L"ButtonsDropDown", L"1_2_");
    }
    tolvo::testing::ClientProcess client(bin + L"\\tolvo.exe", bin + L"\\tolvo-fixture.ini");
    if (!client.Start(L" /nosplash /minimized", kWaitMs)) return fail(L"the simulated client did not start");
    print(L"the simulated client runs");

    std::wstring error;
    auto host = HostDriver::start(bin + L"\\outlook-sim.exe", {std::wstring(L"--addins=") + kAddin}, error);
    if (!host) return fail(L"the simulated Outlook did not start: " + error);
    if (!host->wait_for_line({L"host", L"startup-complete", kAddin}, kWaitMs)) return fail(L"the add-in did not start");
    print(L"Outlook loaded the add-in through its registration and started it");

    // The store holds the old version's settings item: the add-in moves it into the options
    // and opens the settings dialog, which the user closes without changes.
    DWORD host_process = 0;
    const Reply windows = host->request({L"windows"});
    if (!windows.rows.empty())
        GetWindowThreadProcessId(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoull(windows.rows[0][0]))),
                                 &host_process);
    bool closed = false;
    for (const DWORD begin = GetTickCount(); !closed && GetTickCount() - begin < kWaitMs;) {
        if (HWND form = addin_testing::find_settings_form(host_process)) closed = PostMessageW(form, WM_CLOSE, 0, 0) != 0;
        else if (host->wait_exit(100)) return fail(L"Outlook ended");
    }
    if (!closed) return fail(L"the settings dialog did not open");
    print(L"the old settings item was moved into the options; the settings dialog opened and was closed");

    if (!wait_for_bar(*host, L"explorer")) return fail(L"the toolbar was not built");
    print(L"the settings are read, the address book is filled from the contact folders and the explorer has the bar \"" +
          std::wstring(kBar) + L"\" with its Tools menu");
    if (!capture(*host, bin, L"explorer", L"addin-explorer.png")) return fail(L"the explorer's picture was not saved");

    const Reply inbox = host->request({L"items", L"inbox"});
    const Fields* mail = find_row(inbox, [](const Fields& row) { return row.size() > 2 && row[2] == L"Welcome to the team"; });
    if (!mail) return fail(L"the inbox has no welcome mail");

    // The user selects a mail from a friend: the bar names her, with her presence on the
    // default button and her actions in the drop-down and the quick-launch row.
    if (!wait_for_control(*host, L"explorer", [](const Fields& r) { return r[2] == L"4/25/50"; }))
        return fail(L"the bar's drop-down was not built");
    host->request({L"select", L"explorer", (*mail)[0]});
    const auto named = wait_for_control(*host, L"explorer", [](const Fields& r) {
        return r[2] == L"4" && without_padding(r[4]) == L"Anna Berg";
    });
    const auto call = wait_for_control(*host, L"explorer", [](const Fields& r) { return r[2] == L"5" && r[6] == L"Call"; });
    if (!named || !call) return fail(L"the bar did not fill with the sender of the selected mail");
    const auto default_action = wait_for_control(*host, L"explorer", [](const Fields& r) { return r[2] == L"3"; });
    print(L"the mail \"Welcome to the team\" from Anna Berg is selected: the drop-down names her, the default button offers \"" +
          (default_action ? (*default_action)[6] : L"?") + L"\" with her presence, the quick-launch row offers \"Call\"");
    if (!capture(*host, bin, L"explorer", L"addin-selected-mail.png")) return fail(L"the selection's picture was not saved");

    // She is called from the bar: the client places the call and the call button becomes the hang-up.
    host->request({L"press", L"explorer", (*call)[5]});
    const auto hang_up = wait_for_control(*host, L"explorer", [](const Fields& r) {
        return r[2] == L"5" && !r[6].empty() && r[6] != L"Call";
    });
    if (hang_up) {
        print(L"the call from the bar runs: the call button now offers \"" + (*hang_up)[6] + L"\"");
        if (!capture(*host, bin, L"explorer", L"addin-in-call.png")) return fail(L"the call's picture was not saved");
    } else {
        print(L"the call button did not become the hang-up");
    }

    // A received mail opened: its window gets the bar too.
    const Reply opened = host->request({L"open-item", (*mail)[0]});
    if (!opened.ok || !wait_for_bar(*host, opened.message)) return fail(L"the opened mail got no toolbar");
    // Its bar is complete once the analysis of the open mail has named the sender and filled
    // the quick-launch row (whose call button may still offer the hang-up of the call above).
    const auto inspector_named = wait_for_control(*host, opened.message, [](const Fields& r) {
        return r[2] == L"4" && without_padding(r[4]) == L"Anna Berg";
    });
    const auto inspector_row = wait_for_control(*host, opened.message, [](const Fields& r) { return r[2] == L"5" && !r[6].empty(); });
    if (!inspector_named || !inspector_row) return fail(L"the opened mail's bar did not fill with its sender");
    print(L"the received mail \"Welcome to the team\" is opened: its window has the bar too, naming Anna Berg");
    if (!capture(*host, bin, opened.message, L"addin-inspector.png")) return fail(L"the mail's picture was not saved");
    host->request({L"close", opened.message});

    if (const auto key = kit::win::create_key(HKEY_CURRENT_USER, kOptionsKey))
        kit::win::set_dword(key.get(), L"CreateJournalIncomingCalls", 1);
    const size_t mark = host->journal_size();
    print(L"the client rings: an incoming call from anna.berg (Anna Berg's Outlook contact holds that client name)");
    client.Sim(L"CALL INCOMING anna.berg");
    if (!host->wait_for_line({L"host", L"window-opened", L"inspector"}, kWaitMs, mark))
        return fail(L"no journal entry was opened");
    const Reply entry = host->request({L"item", L"inspector"});
    const Fields* type = find_row(entry, [](const Fields& row) { return row.size() > 3 && row[0] == L"property" && row[1] == L"Type"; });
    const Fields* link = find_row(entry, [](const Fields& row) { return !row.empty() && row[0] == L"link"; });
    print(L"a journal entry opened: type \"" + (type ? (*type)[3] : L"?") + L"\", linked to \"" +
          (link ? link->back() : L"nobody") + L"\", its timer running");
    if (!capture(*host, bin, L"inspector", L"addin-journal-entry.png")) return fail(L"the journal entry's picture was not saved");

    print(L"closing Outlook");
    const size_t before_quit = host->journal_size();
    host->request({L"quit"});
    const bool disconnected = host->wait_for_line({L"host", L"addin-disconnected", kAddin}, kWaitMs, before_quit).has_value();
    const auto code = host->wait_exit(kWaitMs);
    print(std::wstring(L"the add-in was ") + (disconnected ? L"disconnected" : L"NOT disconnected") +
          L"; Outlook ended with exit code " + (code ? std::to_wstring(*code) : L"(none: still running)"));
    client.Sim(L"QUIT");
    CoUninitialize();
    return disconnected && code && *code == 0 && type && link ? 0 : 1;
}
