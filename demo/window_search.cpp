/*
 * Finds windows by their visible text. find_by_text walks the top-level windows or one window's
 * children with by_text, and a Search on the stack carries the wanted text in and the first match
 * out.
 */
#include "demo/window_search.h"

namespace demo {
namespace {

struct Search {
    std::wstring text;
    HWND found = nullptr;
};

BOOL CALLBACK by_text(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // The process test comes first so that text_of sends no message to another process's window,
    // which might not answer.
    if (process == GetCurrentProcessId() && IsWindowVisible(window) && text_of(window) == search->text) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

std::wstring text_of(HWND window) {
    wchar_t text[512] = {};
    SendMessageW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    std::wstring s = text;
    const size_t start = s.find_first_not_of(L' ');
    return start == std::wstring::npos ? std::wstring() : s.substr(start);
}

HWND find_by_text(HWND parent, const std::wstring& text) {
    Search search{text};
    if (parent)
        EnumChildWindows(parent, by_text, reinterpret_cast<LPARAM>(&search));
    else
        EnumWindows(by_text, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace demo
