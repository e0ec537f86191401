// Reports the dialog boxes (message boxes included: window class "#32770") of this thread
// that become active while the hook lives, never another thread's or program's, so that
// whoever must answer them (a test, or a stand-in host telling its test driver) finds them
// through their real windows.
// Threads: the thread that made it; one hook per thread at a time.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace kit::win {

class DialogHook {
public:
    // `on_dialog` runs inside the activation of the dialog, before its modal loop runs:
    // it should post itself a message and do its work from there.
    explicit DialogHook(std::function<void(HWND dialog)> on_dialog);
    ~DialogHook();
    DialogHook(const DialogHook&) = delete;
    DialogHook& operator=(const DialogHook&) = delete;

    // The dialog's caption, then the texts of its static controls and buttons.
    static std::vector<std::wstring> describe(HWND dialog);

private:
    static LRESULT CALLBACK hook(int code, WPARAM wparam, LPARAM lparam);

    std::function<void(HWND)> on_dialog_;
    HHOOK hook_ = nullptr;
};

}  // namespace kit::win
