/*
 * A CBT hook on the creating thread turns dialog activations into posted messages, and describe
 * later reads the dialog's texts. The hook procedure gets no object pointer, so target and message
 * live in globals, which allows one watch at a time.
 */
#include "sim/outlook/host/dialog_watch.h"

namespace sim::outlook::host {

namespace {

// The watch of the UI thread (one a host).
HWND g_notify = nullptr;
UINT g_message = 0;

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

DialogWatch::DialogWatch(HWND notify, UINT message) {
    g_notify = notify;
    g_message = message;
    hook_ = SetWindowsHookExW(WH_CBT, &DialogWatch::hook, nullptr, GetCurrentThreadId());
}

DialogWatch::~DialogWatch() {
    if (hook_) UnhookWindowsHookEx(hook_);
    g_notify = nullptr;
}

LRESULT CALLBACK DialogWatch::hook(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_ACTIVATE && g_notify) {
        HWND window = reinterpret_cast<HWND>(wp);
        // "#32770" is the system's dialog class, used by message boxes too. Posting lets the
        // activation finish before the message is handled; a dialog activated again is posted
        // again.
        if (class_of(window) == L"#32770") PostMessageW(g_notify, g_message, wp, 0);
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

std::vector<std::wstring> DialogWatch::describe(HWND dialog) {
    std::vector<std::wstring> texts{text_of(dialog)};
    // Walks direct children only, in z-order, and leaves out empty texts.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::wstring kind = class_of(child);
        if ((kind == L"Static" || kind == L"Button") && !text_of(child).empty()) texts.push_back(text_of(child));
    }
    return texts;
}

}  // namespace sim::outlook::host
