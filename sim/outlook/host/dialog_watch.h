// Watches for dialog boxes (message boxes included) that code in the host process
// opens on the UI thread, so that the journal tells a test when one is up: the test then
// reads and answers it through its real window.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace sim::outlook::host {

class DialogWatch {
public:
    // Each dialog activated on this thread is posted to `notify` as `message` with the
    // dialog's handle in wParam.
    DialogWatch(HWND notify, UINT message);
    ~DialogWatch();
    DialogWatch(const DialogWatch&) = delete;
    DialogWatch& operator=(const DialogWatch&) = delete;

    // The dialog's caption, then the texts of its static controls and buttons.
    static std::vector<std::wstring> describe(HWND dialog);

private:
    static LRESULT CALLBACK hook(int code, WPARAM wp, LPARAM lp);
    HHOOK hook_ = nullptr;
};

}  // namespace sim::outlook::host
