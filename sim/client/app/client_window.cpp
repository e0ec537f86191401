/*
 * Turns window messages into engine calls and the effects that come back into records and outgoing
 * messages. Input arrives in WindowProc, is decoded, and goes to the engine; Apply records the
 * effects and queues the answers, and Flush hands them one by one to Deliver. Delayed answers wait
 * in a sorted list until the timer moves them to the same queue. A failed delivery makes the
 * engine forget the peer, and a quit takes effect only once the queue is empty. Create must
 * succeed before Announce or the message loop is of use.
 */
#include "sim/client/app/client_window.h"

#include <algorithm>
#include <cwchar>

#include "sim/client/app/process_tree.h"
#include "sim/client/app/registration.h"
#include "sim/client/protocol/transport_names.h"
#include "sim/client/protocol/utf8.h"

namespace tolvo {

namespace {

// Private message that asks the window to empty its queue.
constexpr UINT kFlushMessage = WM_APP + 1;
constexpr UINT_PTR kWaitingTimer = 1;

std::wstring HexWindow(HWND window) {
    wchar_t text[20];
    // Window handles have 32 significant bits, so the cast to unsigned long loses nothing, and the
    // text fits easily.
    std::swprintf(text, 20, L"%lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(window)));
    return text;
}

bool HasPrefix(const wchar_t* text, const wchar_t* prefix) {
    return std::wcsncmp(text, prefix, std::wcslen(prefix)) == 0;
}

}  // namespace

// The engine and the records are held by reference and must outlive the window.
ClientWindow::ClientWindow(ClientEngine& engine, const RecordsFolder& records, std::wstring instance)
    : engine_(engine), records_(records), instance_(std::move(instance)) {}

// Destroying a window sends WM_DESTROY, whose handler clears the matching member. A window that is
// already gone therefore has a null handle here and is not destroyed twice.
ClientWindow::~ClientWindow() {
    if (control_) DestroyWindow(control_);
    if (hwnd_) DestroyWindow(hwnd_);
}

bool ClientWindow::Create() {
    // Registered names give the same number in each process of the session. They are registered
    // before the windows exist because Handle compares against discover_message_: while that is 0,
    // a WM_NULL would pass for a discovery.
    discover_message_ = RegisterWindowMessageW(kDiscoverMessageName);
    attach_message_ = RegisterWindowMessageW(kAttachMessageName);
    if (!discover_message_ || !attach_message_) return false;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClientWindowClass;
    if (!RegisterClassExW(&wc)) return false;
    wc.lpszClassName = kClientControlClass;
    if (!RegisterClassExW(&wc)) return false;
    // A top-level window, so that it receives the broadcast discover message; never shown.
    if (!CreateWindowExW(0, kClientWindowClass, instance_.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                         CW_USEDEFAULT, 320, 240, nullptr, nullptr, wc.hInstance, this))
        return false;
    // Message-only: no broadcast reaches it, and only a test that looks for it finds it.
    creating_control_ = true;
    // The return value is not needed: WindowProc stores the handle in control_ during WM_NCCREATE,
    // and creating_control_ tells it which member to fill.
    CreateWindowExW(0, kClientControlClass, instance_.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                    this);
    creating_control_ = false;
    return control_ != nullptr;
}

// Sends nothing itself, so it can be called while windows are being enumerated or before the
// message loop runs.
void ClientWindow::Apply(Effects fx) {
    for (const auto& start : fx.new_starts) records_.AppendStart(start);
    for (const auto& action : fx.new_actions) records_.AppendAction(action);
    if (fx.language) WriteLastLanguage(*fx.language);
    for (auto& out : fx.out) {
        if (!out.delay_ms) {
            queue_.push_back(std::move(out));
            continue;
        }
        const ULONGLONG due = GetTickCount64() + out.delay_ms;
        out.delay_ms = 0;
        // upper_bound places an answer behind those due at the same tick, so equal times keep
        // their order: with entries due at 1000 and 1200, a new one due at 1000 goes between them.
        const auto at = std::upper_bound(waiting_.begin(), waiting_.end(), due,
                                         [](ULONGLONG d, const Waiting& w) { return d < w.due; });
        waiting_.insert(at, Waiting{due, std::move(out)});
        SetTimer(hwnd_, kWaitingTimer, static_cast<UINT>(waiting_.front().due - GetTickCount64()), nullptr);
    }
    quitting_ = quitting_ || fx.quit;
    // At most one flush message is pending at a time. A quit posts one even with an empty queue,
    // since Flush is what destroys the window. If posting fails the flag stays false, and a later
    // Apply tries again.
    if ((!queue_.empty() || quitting_) && !flush_posted_ && hwnd_) {
        flush_posted_ = PostMessageW(hwnd_, kFlushMessage, 0, 0) != FALSE;
    }
}

void ClientWindow::Announce() { EnumWindows(AnnounceTo, reinterpret_cast<LPARAM>(this)); }

BOOL CALLBACK ClientWindow::AnnounceTo(HWND window, LPARAM param) {
    auto* self = reinterpret_cast<ClientWindow*>(param);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    // The class name is checked first because it is cheaper than walking the peer's process
    // ancestors. A name cut off at the buffer's end still matches by its prefix.
    if ((HasPrefix(name, kControlPeerClassPrefix) || HasPrefix(name, kLibraryPeerClassPrefix)) &&
        self->IsAcceptedPeer(window))
        self->Apply(self->engine_.OnAnnounce(reinterpret_cast<PeerId>(window)));
    // TRUE keeps the enumeration going, so one unsuitable window does not end it.
    return TRUE;
}

LRESULT CALLBACK ClientWindow::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // Create passes this as the creation parameter, and it is kept in the window's user data.
    // Storing the handle this early lets the remaining creation messages reach the right handler.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<ClientWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        (self->creating_control_ ? self->control_ : self->hwnd_) = hwnd;
    }
    auto* self = reinterpret_cast<ClientWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // A top-level window gets WM_GETMINMAXINFO before WM_NCCREATE, when no object is attached yet.
    if (!self) return DefWindowProcW(hwnd, message, wparam, lparam);
    if (hwnd == self->control_) return self->HandleControl(hwnd, message, wparam, lparam);
    return self->Handle(hwnd, message, wparam, lparam);
}

LRESULT ClientWindow::HandleControl(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_COPYDATA:
        return OnSimLine(reinterpret_cast<HWND>(wparam), *reinterpret_cast<const COPYDATASTRUCT*>(lparam));
    case WM_DESTROY:
        // Posts no quit message: losing the test channel does not end the client.
        control_ = nullptr;
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

LRESULT ClientWindow::Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // The number is known only at run time, so it can't be a case label.
    if (message == discover_message_) {
        OnDiscover(reinterpret_cast<HWND>(wparam));
        return 0;
    }
    switch (message) {
    case WM_COPYDATA:
        return OnCopyData(reinterpret_cast<HWND>(wparam), *reinterpret_cast<const COPYDATASTRUCT*>(lparam));
    case kFlushMessage:
        flush_posted_ = false;
        Flush();
        return 0;
    case WM_TIMER:
        if (wparam == kWaitingTimer) ReleaseDueAnswers();
        return 0;
    // Not passed to DefWindowProcW, which would destroy the window at once. The engine decides,
    // and a quit in its effects lets the queued messages leave first.
    case WM_CLOSE:
        Apply(engine_.OnClose());
        return 0;
    case WM_DESTROY:
        hwnd_ = nullptr;
        // Ends the message loop in wWinMain.
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

// The result is the sender's answer: 1 for accepted, 0 for refused. Null data is decoded with
// length 0, whatever size the sender gave.
LRESULT ClientWindow::OnCopyData(HWND from, const COPYDATASTRUCT& data) {
    const auto text = DecodeUtf8(static_cast<const unsigned char*>(data.lpData), data.lpData ? data.cbData : 0);
    if (data.dwData == kForwardedStartData) {
        if (!text) return 0;
        // False marks a start handed over by message; wWinMain passes true for the process's own.
        Apply(engine_.OnStart(*text, false));
        return 1;
    }
    // A line that is not valid UTF-8 reaches the engine as an empty line instead of being dropped,
    // and is recorded that way.
    const std::wstring line = text.value_or(std::wstring());
    records_.AppendTraffic(L"IN " + HexWindow(from) + L' ' + line);
    Effects fx = engine_.OnLine(reinterpret_cast<PeerId>(from), line);
    // A refused line has been recorded above, but its effects are not applied.
    if (fx.refused) return 0;
    if (fx.ignored) records_.AppendTraffic(L"IGNORED " + HexWindow(from));
    Apply(std::move(fx));
    // Apply has already posted a flush message as well; when that arrives it finds nothing left to
    // send from here.
    if (engine_.sync_replies()) Flush();
    return 1;
}

LRESULT ClientWindow::OnSimLine(HWND from, const COPYDATASTRUCT& data) {
    if (data.dwData != kSimRequestData) return 0;
    const auto text = DecodeUtf8(static_cast<const unsigned char*>(data.lpData), data.lpData ? data.cbData : 0);
    const std::wstring line = text.value_or(std::wstring());
    records_.AppendTraffic(L"SIM " + HexWindow(from) + L' ' + line);
    Effects fx = engine_.OnSimLine(line);
    // The answer goes back before the request returns; what the command sends follows.
    std::string bytes = EncodeUtf8(fx.sim_reply.value_or(L""));
    // The terminator is part of the size, so a command without a reply is still answered, with a
    // single zero byte.
    bytes.push_back('\0');
    COPYDATASTRUCT reply{kSimReplyData, static_cast<DWORD>(bytes.size()), bytes.data()};
    DWORD_PTR result = 0;
    SendMessageTimeoutW(from, WM_COPYDATA, reinterpret_cast<WPARAM>(control_), reinterpret_cast<LPARAM>(&reply),
                        SMTO_NORMAL, kSendTimeoutMs, &result);
    Apply(std::move(fx));
    return 1;
}

void ClientWindow::OnDiscover(HWND peer) {
    if (!IsAcceptedPeer(peer)) return;
    Apply(engine_.OnDiscover(reinterpret_cast<PeerId>(peer)));
}

bool ClientWindow::IsAcceptedPeer(HWND peer) const {
    // The client's own window is ruled out because Announce enumerates it too and a broadcast can
    // reach it.
    if (!peer || peer == hwnd_ || !IsWindow(peer)) return false;
    DWORD pid = 0;
    GetWindowThreadProcessId(peer, &pid);
    // The ancestors are passed along with the process itself, so the engine can judge a peer by
    // what started it.
    return engine_.AcceptsProcessTree(ProcessAndAncestors(pid));
}

void ClientWindow::Flush() {
    // Sending may run the window procedure again (a peer's line arriving meanwhile): that
    // only appends to the queue, which this loop then empties too.
    if (flushing_) return;
    flushing_ = true;
    while (!queue_.empty()) {
        // Moved out and removed before sending, because lines that arrive during Deliver can
        // change the queue.
        const Outgoing out = std::move(queue_.front());
        queue_.pop_front();
        if (Deliver(out)) continue;
        records_.AppendTraffic(L"LOST " + HexWindow(reinterpret_cast<HWND>(out.peer)));
        engine_.OnPeerLost(out.peer);
        // Drops what is still queued for the lost peer, so that each message does not wait for its
        // own timeout. With A1, B1, A2 queued, a failed A1 leaves only B1.
        for (auto it = queue_.begin(); it != queue_.end();) it = it->peer == out.peer ? queue_.erase(it) : it + 1;
    }
    flushing_ = false;
    // Reached only by the outermost call, after the queue is empty, so the last answers go out
    // before the window does.
    if (quitting_ && hwnd_) DestroyWindow(hwnd_);
}

void ClientWindow::ReleaseDueAnswers() {
    // A window timer repeats until it is killed, so it is stopped first and set again only if
    // something still waits.
    KillTimer(hwnd_, kWaitingTimer);
    // One reading serves the loop and the new interval, so the difference below is above zero. At
    // 1060, entries due at 1000 and 1050 move to the queue, and one due at 1200 sets the timer to
    // 140 ms.
    const ULONGLONG now = GetTickCount64();
    while (!waiting_.empty() && waiting_.front().due <= now) {
        queue_.push_back(std::move(waiting_.front().out));
        waiting_.erase(waiting_.begin());
    }
    if (!waiting_.empty())
        SetTimer(hwnd_, kWaitingTimer, static_cast<UINT>(waiting_.front().due - now), nullptr);
    Flush();
}

bool ClientWindow::Deliver(const Outgoing& out) {
    const HWND peer = reinterpret_cast<HWND>(out.peer);
    DWORD_PTR result = 0;
    if (out.is_attach) {
        records_.AppendTraffic(L"ATTACH " + HexWindow(peer) + L' ' + std::to_wstring(out.status));
        // An attach fails only when the call itself does; the peer's own result is not looked at.
        return SendMessageTimeoutW(peer, attach_message_, reinterpret_cast<WPARAM>(hwnd_), out.status,
                                   SMTO_NORMAL, kSendTimeoutMs, &result) != 0;
    }
    std::string bytes;
    if (out.bytes) {
        records_.AppendTraffic(L"BYTES " + HexWindow(peer) + L' ' + std::to_wstring(out.bytes->size()));
        // Raw bytes go out exactly as given, while a line gets a terminating zero that counts in
        // the size.
        bytes = *out.bytes;
    } else {
        records_.AppendTraffic(L"OUT " + HexWindow(peer) + L' ' + out.line);
        bytes = EncodeUtf8(out.line);
        bytes.push_back('\0');
    }
    COPYDATASTRUCT data{0, static_cast<DWORD>(bytes.size()), bytes.empty() ? nullptr : bytes.data()};
    // A line or raw bytes also count as lost when the peer answers 0, not just on a timeout or a
    // vanished window.
    return SendMessageTimeoutW(peer, WM_COPYDATA, reinterpret_cast<WPARAM>(hwnd_), reinterpret_cast<LPARAM>(&data),
                               SMTO_NORMAL, kSendTimeoutMs, &result) != 0 &&
           result != 0;
}

}  // namespace tolvo
