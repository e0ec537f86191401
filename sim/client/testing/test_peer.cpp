/*
 * Plays the client's counterpart through a window whose procedure sorts what arrives into three
 * stores: attach statuses, notifications and replies by request id. The waiting methods run
 * PumpUntil until their store holds what they want, then take it out. A line is sent or accepted
 * only while client_ is set, so a test calls Discover and waits for status 0 before it sends.
 * Everything runs on the creating thread, and the window procedure can also run inside a send.
 */
#include "sim/client/testing/test_peer.h"

#include <cstdio>

#include "sim/client/protocol/line.h"
#include "sim/client/protocol/transport_names.h"
#include "sim/client/protocol/utf8.h"

namespace tolvo::testing {

TestPeer::TestPeer(const std::wstring& class_prefix) {
    discover_message_ = RegisterWindowMessageW(kDiscoverMessageName);
    attach_message_ = RegisterWindowMessageW(kAttachMessageName);
    wchar_t name[128];
    // The object's address, cut to 32 bits, keeps the classes of several peers in one process
    // apart. In process 0x1a2c the default prefix gives "Tolvo-Test-Peer:00001a2c:" and eight more
    // digits.
    std::swprintf(name, 128, L"%ls:%08lx:%08lx", class_prefix.c_str(), GetCurrentProcessId(),
                  static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(this)));
    class_name_ = name;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = class_name_.c_str();
    RegisterClassExW(&wc);
    // A top-level window rather than a message-only one, because broadcast messages do not reach
    // message-only windows. Without WS_VISIBLE it stays hidden.
    window_ = CreateWindowExW(0, class_name_.c_str(), L"", 0, CW_USEDEFAULT, CW_USEDEFAULT, 128, 128, nullptr,
                              nullptr, wc.hInstance, this);
}

TestPeer::~TestPeer() {
    if (window_) DestroyWindow(window_);
    // A class can be unregistered only once its windows are gone, so this follows DestroyWindow.
    UnregisterClassW(class_name_.c_str(), GetModuleHandleW(nullptr));
}

void TestPeer::Discover() const {
    // Posting returns at once; attach messages are seen only when this thread next handles its
    // messages.
    PostMessageW(HWND_BROADCAST, discover_message_, reinterpret_cast<WPARAM>(window_), 0);
}

std::optional<unsigned> TestPeer::WaitForAttachStatus(DWORD timeout_ms) {
    if (!PumpUntil([this] { return !statuses_.empty(); }, timeout_ms)) return std::nullopt;
    const unsigned status = statuses_.front();
    statuses_.pop_front();
    return status;
}

bool TestPeer::Send(const std::wstring& line) {
    if (!client_) return false;
    std::string bytes = EncodeUtf8(line);
    bytes.push_back('\0');
    COPYDATASTRUCT data{0, static_cast<DWORD>(bytes.size()), bytes.data()};
    // This waits for the client with no time limit. The client may send lines back before it
    // returns, so OnCopyData can run, and a reply can be stored, during this call.
    if (SendMessageW(client_, WM_COPYDATA, reinterpret_cast<WPARAM>(window_), reinterpret_cast<LPARAM>(&data)))
        return true;
    // Zero also comes back when the window no longer exists. Later sends then fail at once until
    // another status 0 attaches a client.
    client_ = nullptr;
    return false;
}

std::optional<std::wstring> TestPeer::Request(const std::wstring& line, DWORD timeout_ms) {
    wchar_t id[16];
    // Seven hex digits, padded with zeros: 1 gives "#P0000001" and 26 gives "#P000001A".
    std::swprintf(id, 16, L"#P%07X", next_id_++);
    if (!Send(std::wstring(id) + L' ' + line)) return std::nullopt;
    // A reply that comes after the time limit still lands in replies_, where TakeReply can fetch
    // it by its id.
    if (!PumpUntil([&] { return replies_.count(id) != 0; }, timeout_ms)) return std::nullopt;
    return TakeReply(id);
}

std::optional<std::wstring> TestPeer::TakeReply(const std::wstring& id) {
    const auto found = replies_.find(id);
    if (found == replies_.end()) return std::nullopt;
    std::wstring reply = std::move(found->second);
    replies_.erase(found);
    return reply;
}

std::optional<std::wstring> TestPeer::WaitForNotification(const std::function<bool(const std::wstring&)>& match,
                                                          DWORD timeout_ms) {
    std::optional<std::wstring> found;
    // Each round of the pump scans the kept notifications from the oldest on, so match may see the
    // same line many times and should have no side effects. The pump's own result is not needed,
    // as found tells the same.
    PumpUntil(
        [&] {
            for (auto it = notifications_.begin(); it != notifications_.end(); ++it) {
                if (match(*it)) {
                    found = *it;
                    notifications_.erase(it);
                    return true;
                }
            }
            return false;
        },
        timeout_ms);
    return found;
}

// Messages are handled before done() is tested, and the time is checked last, so a limit of 0
// still takes in what is already waiting and tests once.
bool TestPeer::PumpUntil(const std::function<bool()>& done, DWORD timeout_ms, HANDLE handle) {
    const ULONGLONG deadline = GetTickCount64() + timeout_ms;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return false;
        const DWORD wait = MsgWaitForMultipleObjects(handle ? 1 : 0, handle ? &handle : nullptr, FALSE,
                                                     static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        // Without a handle the count is 0 and WAIT_OBJECT_0 means that messages arrived, hence the
        // test of handle first.
        if (handle && wait == WAIT_OBJECT_0) return done();
    }
}

LRESULT CALLBACK TestPeer::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
    }
    auto* self = reinterpret_cast<TestPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && message == self->attach_message_) {
        const HWND from = reinterpret_cast<HWND>(wparam);
        DWORD pid = 0;
        GetWindowThreadProcessId(from, &pid);
        // A foreign process gets the same 1 as an accepted one, but neither client_ nor the
        // statuses change.
        if (self->accepted_pid_ && pid != self->accepted_pid_) return 1;
        // Status 0 attaches the sender, 2 and 3 detach; another value, such as 1, is only queued
        // for WaitForAttachStatus.
        if (lparam == 0) self->client_ = from;
        if (lparam == 2 || lparam == 3) self->client_ = nullptr;
        self->statuses_.push_back(static_cast<unsigned>(lparam));
        return 1;
    }
    if (self && message == WM_COPYDATA)
        return self->OnCopyData(reinterpret_cast<HWND>(wparam), *reinterpret_cast<const COPYDATASTRUCT*>(lparam));
    if (self && message == WM_DESTROY) self->window_ = nullptr;
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

LRESULT TestPeer::OnCopyData(HWND from, const COPYDATASTRUCT& data) {
    if (!client_ || from != client_) return 0;
    const std::wstring line =
        DecodeUtf8(static_cast<const unsigned char*>(data.lpData), data.lpData ? data.cbData : 0).value_or(L"");
    // A line that cannot be split is acknowledged with 1 and dropped.
    const auto split = SplitMessage(line);
    if (!split) return 1;
    if (split->id.empty()) {
        notifications_.push_back(line);
    } else {
        // The id and the blank after it are cut off: with "#P0000001" the stored text starts at
        // position 10. A second reply under an id still stored is ignored, since emplace keeps the
        // first.
        replies_.emplace(split->id, line.substr(split->id.size() + 1));
    }
    return 1;
}

}  // namespace tolvo::testing
