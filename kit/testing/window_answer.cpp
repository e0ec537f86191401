#include "kit/testing/window_answer.h"

#include <map>

namespace kit::testing {
namespace {

std::map<UINT_PTR, WindowAnswer*>& answers() {
    static std::map<UINT_PTR, WindowAnswer*> all;
    return all;
}

std::wstring text_of(HWND window) {
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    const size_t start = text.find_first_not_of(L' ');
    return start == std::wstring::npos ? std::wstring() : text.substr(start);
}

struct Search {
    const std::wstring* text;
    HWND found = nullptr;
};

BOOL CALLBACK top_level(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId() || !IsWindowVisible(window) || text_of(window) != *search->text) return TRUE;
    search->found = window;
    return FALSE;
}

BOOL CALLBACK child(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    if (!IsWindowVisible(window) || text_of(window) != *search->text) return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

WindowAnswer::WindowAnswer(std::wstring title, std::wstring caption)
    : title_(std::move(title)), caption_(std::move(caption)) {
    timer_ = SetTimer(nullptr, 0, 100, &WindowAnswer::tick);
    answers()[timer_] = this;
}

WindowAnswer::~WindowAnswer() {
    KillTimer(nullptr, timer_);
    answers().erase(timer_);
}

void CALLBACK WindowAnswer::tick(HWND, UINT, UINT_PTR id, DWORD) {
    auto it = answers().find(id);
    if (it == answers().end()) return;
    WindowAnswer& self = *it->second;
    Search window{&self.title_};
    EnumWindows(top_level, reinterpret_cast<LPARAM>(&window));
    if (!window.found || window.found == self.pressed_window_) return;
    Search control{&self.caption_};
    EnumChildWindows(window.found, child, reinterpret_cast<LPARAM>(&control));
    if (!control.found) return;
    self.pressed_window_ = window.found;
    ++self.presses_;
    PostMessageW(control.found, BM_CLICK, 0, 0);
}

}  // namespace kit::testing
