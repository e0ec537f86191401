/*
 * A hook reports each activated dialog by posting a message to a hidden helper window, whose
 * procedure passes the dialog to the answer callback. The dialog's own modal loop delivers that
 * message, so the answer runs while the dialog is open. A timer on the same helper cancels a
 * dialog left open too long.
 */
#include "kit/testing/dialog_watch.h"

namespace kit::testing {
namespace {

thread_local DialogWatch* current_watch = nullptr;
const UINT kAnswerMessage = WM_APP + 1;
const UINT_PTR kTimeLimitTimer = 1;
const wchar_t kHelperClass[] = L"TolvoTestDialogWatch";

}  // namespace

DialogWatch::DialogWatch(std::function<void(HWND)> answer, UINT time_limit_ms) : answer_(std::move(answer)) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = helper_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kHelperClass;
    RegisterClassExW(&wc);
    helper_ = CreateWindowExW(0, kHelperClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    SetTimer(helper_, kTimeLimitTimer, time_limit_ms, nullptr);
    current_watch = this;
    hook_ = std::make_unique<kit::win::DialogHook>([this](HWND dialog) {
        PostMessageW(helper_, kAnswerMessage, reinterpret_cast<WPARAM>(dialog), 0);
    });
}

DialogWatch::~DialogWatch() {
    // The hook goes first, so nothing more is posted to the helper while it is being taken down.
    hook_.reset();
    current_watch = nullptr;
    if (helper_) DestroyWindow(helper_);
}

LRESULT CALLBACK DialogWatch::helper_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    DialogWatch* watch = current_watch;
    if (watch && message == kAnswerMessage) {
        HWND dialog = reinterpret_cast<HWND>(wparam);
        // Repeated activations of one dialog are answered once, while the order A, B, A gives
        // three answers.
        if (dialog == watch->last_dialog_ || !IsWindow(dialog)) return 0;
        watch->last_dialog_ = dialog;
        ++watch->seen_;
        watch->answer_(dialog);
        return 0;
    }
    if (watch && message == WM_TIMER && wparam == kTimeLimitTimer) {
        // One shot: the limit counts from the start of the watch, not from each dialog.
        KillTimer(window, kTimeLimitTimer);
        if (watch->last_dialog_ && IsWindow(watch->last_dialog_)) {
            watch->timed_out_ = true;
            PostMessageW(watch->last_dialog_, WM_COMMAND, IDCANCEL, 0);
        }
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace kit::testing
