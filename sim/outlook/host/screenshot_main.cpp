// outlook-sim-screenshot.exe <image file>: starts the simulated Outlook with the smoke
// add-in, waits for the add-in's toolbar in the explorer, selects the first mail of the
// Inbox and saves a picture of the explorer window (PNG for a ".png" name).
#include <windows.h>

#include <cstdio>
#include <string>

#include "sim/outlook/host/driver/host_driver.h"

namespace {

constexpr DWORD kWaitMs = 30000;

int fail(const std::wstring& text) {
    std::fwprintf(stderr, L"outlook-sim-screenshot: %ls\n", text.c_str());
    return 1;
}

std::wstring folder_of(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

void make_folders(const std::wstring& folder) {
    if (folder.empty() || GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES) return;
    make_folders(folder_of(folder));
    CreateDirectoryW(folder.c_str(), nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return fail(L"usage: outlook-sim-screenshot <image file>");
    const std::wstring image = argv[1];
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring host_exe = folder_of(self) + L"\\outlook-sim.exe";

    std::wstring error;
    auto host = sim::outlook::driver::HostDriver::start(host_exe, {L"--addins=TolvoSim.SmokeAddin"}, error);
    if (!host) return fail(error);
    if (!host->wait_for_line({L"smoke", L"toolbar", L"explorer"}, kWaitMs))
        return fail(L"the smoke add-in put no toolbar on the explorer");
    auto inbox = host->request({L"items", L"inbox"});
    if (inbox.ok && !inbox.rows.empty()) host->request({L"select", L"explorer", inbox.rows[0][0]});
    make_folders(folder_of(image));
    auto saved = host->request({L"capture", L"explorer", image});
    if (!saved.ok) return fail(saved.message);
    std::fwprintf(stdout, L"saved %ls\n", image.c_str());
    return 0;
}
