// outlook-sim-screenshot.exe <image file>: starts the simulated Outlook with the smoke
// add-in and saves the demo's picture of the explorer (demo_screenshot.h): the add-in's
// toolbar with its button face and its drop-down menu open (PNG for a ".png" name).
#include <windows.h>

#include <cstdio>
#include <string>

#include "sim/outlook/host/driver/demo_screenshot.h"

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
    make_folders(folder_of(image));
    const auto shot = sim::outlook::driver::take_demo_screenshot(*host, image, kWaitMs);
    if (!shot.error.empty()) return fail(shot.error);
    std::fwprintf(stdout, L"saved %ls\n", image.c_str());
    return 0;
}
