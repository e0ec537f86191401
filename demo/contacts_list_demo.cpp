// The demo of the contacts list control: the list placed on a window of its own, attached
// to the simulated client, one friend selected, and the window saved as a picture; then a
// ringing call and the context menu (the three paths given on the command line); and, with
// a fourth path, the combo control with its list dropped down.
#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <string>

#include "contactsx/controls/tests/combo_screenshot.h"
#include "contactsx/controls/tests/list_screenshot.h"
#include "sim/client/testing/client_process.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: tolvo-contacts-list-demo <list.png> <ringing.png> <menu.png> [<combo.png>]\n");
        return 2;
    }
    OleInitialize(nullptr);
    int status = 0;
    {
        tolvo::testing::ClientProcess client(L"" TOLVO_BINARY_DIR "/bin/tolvo.exe",
                                             L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini");
        if (!client.Start(L" /noannounce", 10000)) {
            std::fprintf(stderr, "the simulated client did not come up\n");
            status = 1;
        } else {
            const auto shot = TCX::testing::TakeListScreenshot(argv[1]);
            if (!shot.error.empty()) {
                std::fwprintf(stderr, L"%ls\n", shot.error.c_str());
                status = 1;
            } else {
                std::printf("== The contacts list control: the simulated client's friends, alice.smith selected,\n"
                            "   the toolbar, the call bar and the balance link\n");
                const std::wstring more = TCX::testing::TakeCallAndMenuScreenshots(
                    [&] { return client.Sim(L"CALL INCOMING bob.jones").has_value(); }, argv[2], argv[3]);
                if (!more.empty()) {
                    std::fwprintf(stderr, L"%ls\n", more.c_str());
                    status = 1;
                } else {
                    std::printf("== A ringing call (the green button answers, the red one declines) and the\n"
                                "   context menu of alice.smith\n");
                }
                if (argc >= 5) {
                    const auto combo = TCX::testing::TakeComboScreenshot(argv[4]);
                    if (!combo.error.empty()) {
                        std::fwprintf(stderr, L"%ls\n", combo.error.c_str());
                        status = 1;
                    } else {
                        std::printf("== The contacts combo control dropped down, alice.smith selected\n");
                    }
                }
            }
        }
    }
    OleUninitialize();
    return status;
}
