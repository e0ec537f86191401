// Answers the dialogs a test makes the code under test show: while a DialogWatch lives,
// every dialog window (class "#32770") of this thread that becomes active is handed to
// `answer` from inside the modal loop that shows it, the way a user would find it and
// press its buttons; again when it becomes active after another dialog (the owner of a
// closed message box), never when it is gone by its turn. Other programs' dialogs are
// never answered. A dialog still open `time_limit_ms` after the watch began is
// cancelled (IDCANCEL), so a test whose answer failed ends instead of hanging.
// Threads: the test's thread; one watch per thread at a time.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "kit/win/dialog_hook.h"

namespace kit::testing {

class DialogWatch {
public:
    explicit DialogWatch(std::function<void(HWND dialog)> answer, UINT time_limit_ms = 15000);
    ~DialogWatch();
    DialogWatch(const DialogWatch&) = delete;
    DialogWatch& operator=(const DialogWatch&) = delete;

    // How many times a dialog was handed to `answer`.
    int dialogs_seen() const { return seen_; }
    bool timed_out() const { return timed_out_; }

private:
    static LRESULT CALLBACK helper_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    std::function<void(HWND)> answer_;
    std::unique_ptr<kit::win::DialogHook> hook_;
    HWND helper_ = nullptr;
    HWND last_dialog_ = nullptr;
    int seen_ = 0;
    bool timed_out_ = false;
};

}  // namespace kit::testing
