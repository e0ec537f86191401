// Answers the message boxes the code under test shows on this thread, through their real
// windows: each box is handed to `answer` once, after its WM_INITDIALOG, from inside the
// modal loop that shows it. (Activation, which kit::testing::DialogWatch follows, can be
// reported again for a box that is closing when Wine moves the focus late under load.)
// A box still open 15 seconds after the answerer began is ended, so a test whose answer
// failed ends instead of hanging.
// Threads: the test's thread; one answerer at a time.
#pragma once

#include <windows.h>

#include <functional>

namespace addin_testing {

class BoxAnswerer {
public:
    explicit BoxAnswerer(std::function<void(HWND box)> answer) : answer_(std::move(answer)) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = helper_proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TolvoTestBoxAnswerer";
        RegisterClassExW(&wc);
        helper_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        SetTimer(helper_, kTimeLimit, 15000, nullptr);
        current() = this;
        hook_ = SetWindowsHookExW(WH_CALLWNDPROCRET, after_message, nullptr, GetCurrentThreadId());
    }
    ~BoxAnswerer() {
        if (hook_) UnhookWindowsHookEx(hook_);
        current() = nullptr;
        if (helper_) DestroyWindow(helper_);
    }
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

private:
    static constexpr UINT kAnswer = WM_APP + 7;
    static constexpr UINT_PTR kTimeLimit = 1;
    static BoxAnswerer*& current() {
        static thread_local BoxAnswerer* answerer = nullptr;
        return answerer;
    }
    static LRESULT CALLBACK after_message(int code, WPARAM wparam, LPARAM lparam) {
        const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lparam);
        if (code == HC_ACTION && current() && message->message == WM_INITDIALOG) {
            wchar_t name[16] = {};
            GetClassNameW(message->hwnd, name, 16);
            if (lstrcmpW(name, L"#32770") == 0)
                PostMessageW(current()->helper_, kAnswer, reinterpret_cast<WPARAM>(message->hwnd), 0);
        }
        return CallNextHookEx(nullptr, code, wparam, lparam);
    }
    static LRESULT CALLBACK helper_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == kAnswer && current()) {
            HWND box = reinterpret_cast<HWND>(wparam);
            current()->last_box_ = box;
            if (IsWindow(box)) current()->answer_(box);
            return 0;
        }
        if (message == WM_TIMER && wparam == kTimeLimit && current()) {
            KillTimer(window, kTimeLimit);
            if (IsWindow(current()->last_box_)) EndDialog(current()->last_box_, IDCANCEL);
            return 0;
        }
        return DefWindowProcW(window, message, wparam, lparam);
    }

    std::function<void(HWND)> answer_;
    HWND helper_ = nullptr;
    HWND last_box_ = nullptr;
    HHOOK hook_ = nullptr;
};

}  // namespace addin_testing
