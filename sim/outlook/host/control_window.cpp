/*
 * Carries text in both directions over WM_COPYDATA. Incoming requests reach window_proc, which
 * splits them into fields, runs the handler and sends the reply to the sender; journal lines go
 * out through the same send_text. Messages in the application range bypass this and go to the
 * posted callback. The window finds its object through its user data, so both callbacks run on the
 * thread that owns the window.
 */
#include "sim/outlook/host/control_window.h"

#include <algorithm>

namespace sim::outlook::host {

namespace {

// How long a subscriber or a requester may take to take a message.
constexpr UINT kSendTimeoutMs = 5000;

}  // namespace

ControlWindow::ControlWindow(Handler handler, Posted posted)
    : handler_(std::move(handler)), posted_(std::move(posted)) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // The class is registered once a process; a later ControlWindow finds it and skips this.
    if (!GetClassInfoExW(GetModuleHandleW(nullptr), protocol::kControlWindowClass, &wc)) {
        wc.lpfnWndProc = &ControlWindow::window_proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = protocol::kControlWindowClass;
        RegisterClassExW(&wc);
    }
    handle_ = CreateWindowExW(0, protocol::kControlWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

ControlWindow::~ControlWindow() {
    if (handle_) {
        // Cleared first, so messages sent during DestroyWindow go to the default procedure and not
        // to an object being torn down.
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
}

bool ControlWindow::send_text(HWND to, std::uint32_t tag, const std::wstring& text, HWND from) {
    // The size is in bytes and includes the closing null: "ok" is (2 + 1) * 2 = 6 bytes.
    COPYDATASTRUCT data{tag, static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)),
                        const_cast<wchar_t*>(text.c_str())};
    DWORD_PTR answer = 0;
    // A nonzero result only means the receiver processed the message; what it returned, in answer,
    // is not looked at.
    return SendMessageTimeoutW(to, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&data),
                               SMTO_ABORTIFHUNG | SMTO_BLOCK, kSendTimeoutMs, &answer) != 0;
}

void ControlWindow::journal(const protocol::Fields& fields) {
    lines_.push_back(protocol::join_fields(fields));
    const std::wstring& line = lines_.back();
    // A subscriber that does not take the line any more is dropped.
    subscribers_.erase(std::remove_if(subscribers_.begin(), subscribers_.end(),
                                      [&](HWND to) {
                                          return !IsWindow(to) || !send_text(to, protocol::kJournalTag, line, handle_);
                                      }),
                       subscribers_.end());
}

void ControlWindow::subscribe(HWND window) {
    // A window subscribed twice still gets each line once.
    if (window && std::find(subscribers_.begin(), subscribers_.end(), window) == subscribers_.end())
        subscribers_.push_back(window);
}

LRESULT CALLBACK ControlWindow::window_proc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<ControlWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // WM_APP to 0xBFFF is the range Windows leaves to applications; registered messages start
    // above it.
    if (self && message >= WM_APP && message <= 0xBFFF) {
        self->posted_(message, wp, lp);
        return 0;
    }
    if (!self || message != WM_COPYDATA) return DefWindowProcW(window, message, wp, lp);
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    if (!data || data->dwData != protocol::kRequestTag || !data->lpData) return FALSE;
    // Bytes back to characters: 6 bytes give 3, and the loop below strips the closing null,
    // leaving "ok".
    const size_t chars = data->cbData / sizeof(wchar_t);
    std::wstring text(static_cast<const wchar_t*>(data->lpData), chars);
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    const HWND sender = reinterpret_cast<HWND>(wp);
    const protocol::Reply reply = self->handler_(protocol::split_fields(text), sender);
    // The reply is sent while the sender's request is still pending, so it has arrived by the time
    // that request returns. The window is checked again because the handler may have run for long.
    if (sender && IsWindow(sender)) send_text(sender, protocol::kReplyTag, protocol::format_reply(reply), window);
    return TRUE;
}

}  // namespace sim::outlook::host
