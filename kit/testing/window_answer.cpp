/*
 * Finds windows and controls by their text, and lets a timer press a control while a modal loop
 * holds up the test. WindowAnswer registers itself under its timer id; each tick looks up the
 * object, then the window by title, then the control by caption, and posts the click once both are
 * there. The searches share one pattern: a Search goes through the enumeration callback, which
 * stores the first match and stops.
 */
#include "kit/testing/window_answer.h"

#include <map>

namespace kit::testing {
namespace {

// Maps timer id to object, because a timer callback receives the id but no pointer of ours.
std::map<UINT_PTR, WindowAnswer*>& answers() {
    static std::map<UINT_PTR, WindowAnswer*> all;
    return all;
}

struct Search {
    const std::wstring* text;
    HWND found = nullptr;
};

BOOL CALLBACK top_level(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // The process is compared first, so window_text sends no message to another program's window,
    // where SendMessage would wait for that program.
    if (process != GetCurrentProcessId() || !IsWindowVisible(window) || window_text(window) != *search->text) return TRUE;
    search->found = window;
    return FALSE;
}

BOOL CALLBACK child(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    if (!IsWindowVisible(window) || window_text(window) != *search->text) return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

std::wstring window_text(HWND window) {
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    // WM_GETTEXT returns the characters copied without the terminator, so the resize drops the
    // extra place. "  OK" becomes "OK"; a text of blanks only becomes empty.
    text.resize(static_cast<size_t>(SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    const size_t start = text.find_first_not_of(L' ');
    return start == std::wstring::npos ? std::wstring() : text.substr(start);
}

HWND find_own_window(const std::wstring& title) {
    Search window{&title};
    EnumWindows(top_level, reinterpret_cast<LPARAM>(&window));
    return window.found;
}

HWND find_child_by_text(HWND window, const std::wstring& text) {
    Search control{&text};
    EnumChildWindows(window, child, reinterpret_cast<LPARAM>(&control));
    return control.found;
}

void press_where_it_lands(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    HWND target = GetAncestor(control, GA_ROOT);
    for (;;) {
        POINT local = at;
        ScreenToClient(target, &local);
        HWND next = ChildWindowFromPointEx(target, local, CWP_SKIPDISABLED | CWP_SKIPINVISIBLE);
        // The call returns the parent itself when no child lies at the point, and null when the
        // point is outside it; either way target is the innermost window.
        if (!next || next == target) break;
        target = next;
    }
    POINT local = at;
    ScreenToClient(target, &local);
    SendMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(local.x, local.y));
    SendMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(local.x, local.y));
}

WindowAnswer::WindowAnswer(std::wstring title, std::wstring caption)
    : title_(std::move(title)), caption_(std::move(caption)) {
    // Without a window SetTimer picks the id itself, so the object can only be registered
    // afterwards.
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
    HWND window = find_own_window(self.title_);
    // A window gets one press, even if it stays open over later ticks.
    if (!window || window == self.pressed_window_) return;
    HWND control = find_child_by_text(window, self.caption_);
    if (!control) return;
    self.pressed_window_ = window;
    ++self.presses_;
    // Posted, so the tick returns before the click's handler runs, which may open a modal loop of
    // its own.
    PostMessageW(control, BM_CLICK, 0, 0);
}

}  // namespace kit::testing
