#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/testing/dialog_watch.h"
#include "kit/testing/window_answer.h"
#include "kit/win/handle.h"

namespace {

using kit::win::UniqueKernelHandle;

const wchar_t kOwnTitle[] = L"This thread's box";
const wchar_t kForeignTitle[] = L"Another program's box";

// An event the other program opens by its name.
struct NamedEvent {
    explicit NamedEvent(const wchar_t* role)
        : name(L"kit-dialog-watch-" + std::to_wstring(GetCurrentProcessId()) + L"-" + role),
          handle(CreateEventW(nullptr, TRUE, FALSE, name.c_str())) {}
    std::wstring name;
    UniqueKernelHandle handle;
};

void pump_waiting() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Wine activates the window below a closing one, whoever owns it, from the closing
// window's thread: the case is set up on purpose here. The other program's box lies
// below this thread's box, and the other program takes the foreground while this box is
// still this thread's active window (the test does not read its queue meanwhile).
TEST(DialogWatch, AnswersTheDialogsOfItsOwnThreadAndNoOtherProgramsOnes) {
    NamedEvent shown(L"shown"), take(L"take"), taken(L"taken");
    ASSERT_TRUE(shown.handle && take.handle && taken.handle);
    std::wstring line = L"\"" TOLVO_BINARY_DIR L"/bin/kit_foreign_box.exe\" \"" + std::wstring(kForeignTitle) +
                        L"\" " + shown.name + L" " + take.name + L" " + taken.name;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
    UniqueKernelHandle process(info.hProcess), thread(info.hThread);
    HANDLE started[] = {shown.handle.get(), process.get()};
    ASSERT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, started, FALSE, 30000)) << "the other program's box";

    std::vector<std::wstring> answered;
    bool foreground_taken = false;
    {
        kit::testing::DialogWatch watch([&](HWND box) {
            answered.push_back(kit::testing::window_text(box));
            if (answered.back() != kOwnTitle) return;
            SetEvent(take.handle.get());
            foreground_taken = WaitForSingleObject(taken.handle.get(), 30000) == WAIT_OBJECT_0;
            EndDialog(box, IDOK);
        });
        MessageBoxW(nullptr, L"The test's box", kOwnTitle, MB_OK);
        pump_waiting();
        EXPECT_FALSE(watch.timed_out());
        EXPECT_EQ(1, watch.dialogs_seen());
    }
    EXPECT_TRUE(foreground_taken);
    EXPECT_EQ(std::vector<std::wstring>{kOwnTitle}, answered);

    // The other program ends when its box is closed.
    HWND foreign = FindWindowW(L"#32770", kForeignTitle);
    EXPECT_TRUE(foreign);
    if (foreign) PostMessageW(foreign, WM_COMMAND, IDOK, 0);
    if (WaitForSingleObject(process.get(), 30000) != WAIT_OBJECT_0) TerminateProcess(process.get(), 1);
    DWORD code = 1;
    GetExitCodeProcess(process.get(), &code);
    EXPECT_EQ(0u, code);
}

}  // namespace
