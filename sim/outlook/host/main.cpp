// outlook-sim.exe: the simulated Outlook (options in host_options.h).
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
#include <shellapi.h>

#include <string>
#include <variant>
#include <vector>

#include "kit/win/handle.h"
#include "sim/outlook/host/host_app.h"

namespace {

std::vector<std::wstring> arguments() {
    std::vector<std::wstring> args;
    int count = 0;
    std::unique_ptr<LPWSTR, HLOCAL(WINAPI*)(HLOCAL)> argv(CommandLineToArgvW(GetCommandLineW(), &count), LocalFree);
    for (int i = 1; argv && i < count; ++i) args.emplace_back(argv.get()[i]);
    return args;
}

int fail(const std::wstring& text) {
    // The host runs without a console; the text goes to the debugger output and the
    // exit code tells the test that started it.
    OutputDebugStringW((L"outlook-sim: " + text + L"\n").c_str());
    return 2;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    auto parsed = sim::outlook::host::parse_host_options(arguments());
    if (auto* error = std::get_if<std::wstring>(&parsed)) return fail(*error);
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    if (FAILED(OleInitialize(nullptr))) return fail(L"OLE could not be initialised");
    int code;
    {
        sim::outlook::host::HostApp app(std::get<sim::outlook::host::HostOptions>(parsed));
        std::wstring error;
        code = app.start(error) ? app.run() : fail(error);
    }
    OleUninitialize();
    return code;
}
