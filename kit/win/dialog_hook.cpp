#include "kit/win/dialog_hook.h"

namespace kit::win {
namespace {

thread_local DialogHook* current_hook = nullptr;

std::wstring text_of(HWND window) {
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return text;
}

std::wstring class_of(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

}  // namespace

DialogHook::DialogHook(std::function<void(HWND)> on_dialog) : on_dialog_(std::move(on_dialog)) {
    current_hook = this;
    hook_ = SetWindowsHookExW(WH_CBT, &DialogHook::hook, nullptr, GetCurrentThreadId());
}

DialogHook::~DialogHook() {
    if (hook_) UnhookWindowsHookEx(hook_);
    current_hook = nullptr;
}

LRESULT CALLBACK DialogHook::hook(int code, WPARAM wparam, LPARAM lparam) {
    DialogHook* self = current_hook;
    if (self && code == HCBT_ACTIVATE) {
        // Wine also calls this thread's hook for another program's window: when a window
        // of this thread that is still active closes after another program took the
        // foreground, Wine activates the next window below it, whoever owns it.
        HWND window = reinterpret_cast<HWND>(wparam);
        if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId() && class_of(window) == L"#32770")
            self->on_dialog_(window);
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

std::vector<std::wstring> DialogHook::describe(HWND dialog) {
    std::vector<std::wstring> texts{text_of(dialog)};
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::wstring kind = class_of(child);
        if ((kind == L"Static" || kind == L"Button") && !text_of(child).empty()) texts.push_back(text_of(child));
    }
    return texts;
}

}  // namespace kit::win
