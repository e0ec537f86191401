// The demo of the contacts list control: the list placed on a window of its own, attached
// to the simulated client, one friend selected, and the window saved as a picture; then a
// ringing call, the context menu in the flat look, the combo control with its list dropped
// down, the context menu in the classic look, and the about boxes of the list and the combo
// (the seven paths given on the command line).
//
// The classic look shows on Windows XP with the classic theme, which a process reads when it
// starts: this program runs itself once more for it ("--classic-menu <path>"), with its
// Windows version in the prefix set to XP and the classic theme chosen meanwhile.
#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <optional>
#include <string>

#include "contactsx/controls/tests/combo_screenshot.h"
#include "contactsx/controls/tests/list_screenshot.h"
#include "kit/win/handle.h"
#include "kit/win/registry.h"
#include "sim/client/testing/client_process.h"

namespace {

const wchar_t kClassicSwitch[] = L"--classic-menu";
const wchar_t kThemeKey[] = L"Software\\Microsoft\\Plus!\\Themes\\Current";
const wchar_t kClassicTheme[] = L"C:\\Windows\\Resources\\Themes\\Windows Classic.theme";

std::wstring OwnPath() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// The prefix's settings for the classic look while it lives; what was there before comes
// back when it goes.
class ClassicLook {
public:
    ClassicLook() {
        const std::wstring path = OwnPath();
        app_key_ = L"Software\\Wine\\AppDefaults\\" + path.substr(path.find_last_of(L"\\/") + 1);
        kit::win::set_string(kit::win::create_key(HKEY_CURRENT_USER, app_key_).get(), L"Version", L"winxp");
        auto theme = kit::win::create_key(HKEY_CURRENT_USER, kThemeKey);
        before_ = kit::win::get_string(theme.get(), L"");
        kit::win::set_string(theme.get(), L"", kClassicTheme);
    }
    ~ClassicLook() {
        kit::win::delete_tree(HKEY_CURRENT_USER, app_key_);
        auto theme = kit::win::open_key(HKEY_CURRENT_USER, kThemeKey, KEY_WRITE);
        if (before_)
            kit::win::set_string(theme.get(), L"", *before_);
        else
            RegDeleteValueW(theme.get(), nullptr);
    }
    ClassicLook(const ClassicLook&) = delete;
    ClassicLook& operator=(const ClassicLook&) = delete;

private:
    std::wstring app_key_;
    std::optional<std::wstring> before_;
};

// This program once more in the classic look, made a peer of the client before it runs.
std::wstring TakeClassicMenuScreenshot(const tolvo::testing::ClientProcess& client, const std::wstring& path) {
    ClassicLook look;
    std::wstring line = L"\"" + OwnPath() + L"\" " + kClassicSwitch + L" \"" + path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                        &info))
        return L"the classic look's program did not start";
    kit::win::UniqueKernelHandle process(info.hProcess), thread(info.hThread);
    const auto peer = client.Sim(L"PEERPID " + std::to_wstring(info.dwProcessId));
    ResumeThread(thread.get());
    DWORD code = 1;
    if (WaitForSingleObject(process.get(), 60000) != WAIT_OBJECT_0) {
        TerminateProcess(process.get(), 1);
        return L"the classic look's program did not end";
    }
    GetExitCodeProcess(process.get(), &code);
    if (!peer) return L"the client did not take the classic look's program as a peer";
    return code == 0 ? L"" : L"the classic context menu was not saved";
}

int ClassicMenuOnly(const std::wstring& path) {
    OleInitialize(nullptr);
    const std::wstring error = TCX::testing::TakeMenuScreenshot(path);
    if (!error.empty()) std::fwprintf(stderr, L"%ls\n", error.c_str());
    OleUninitialize();
    return error.empty() ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wstring(argv[1]) == kClassicSwitch) return ClassicMenuOnly(argv[2]);
    if (argc < 8) {
        std::fprintf(stderr,
                     "usage: tolvo-contacts-list-demo <list.png> <ringing.png> <menu.png> <combo.png> "
                     "<classic-menu.png> <about-list.png> <about-combo.png>\n");
        return 2;
    }
    OleInitialize(nullptr);
    int status = 0;
    auto step = [&](const std::wstring& error, const char* shown) {
        if (!error.empty()) {
            std::fwprintf(stderr, L"%ls\n", error.c_str());
            status = 1;
            return false;
        }
        std::printf("%s\n", shown);
        return true;
    };
    {
        tolvo::testing::ClientProcess client(L"" TOLVO_BINARY_DIR "/bin/tolvo.exe",
                                             L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini");
        if (!client.Start(L" /noannounce", 10000)) {
            std::fprintf(stderr, "the simulated client did not come up\n");
            status = 1;
        } else if (step(TCX::testing::TakeListScreenshot(argv[1]).error,
                        "== The contacts list control: the simulated client's friends, alice.smith selected,\n"
                        "   the toolbar, the call bar and the balance link") &&
                   step(TCX::testing::TakeCallAndMenuScreenshots(
                            [&] { return client.Sim(L"CALL INCOMING bob.jones").has_value(); }, argv[2], argv[3]),
                        "== A ringing call (the green button answers, the red one declines) and the\n"
                        "   context menu of alice.smith") &&
                   step(TCX::testing::TakeComboScreenshot(argv[4]).error,
                        "== The contacts combo control dropped down, alice.smith selected")) {
            step(TakeClassicMenuScreenshot(client, argv[5]),
                 "== The list's context menu in the classic look (Windows XP with the classic theme)");
        }
    }
    step(TCX::testing::TakeAboutScreenshots(argv[6], argv[7]), "== The about boxes of the list and the combo");
    OleUninitialize();
    return status;
}
