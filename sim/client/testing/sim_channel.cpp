/*
 * Carries each test command to the client as a WM_COPYDATA message and gets the answer as another
 * WM_COPYDATA sent to a message-only window of this object. Request empties answer_, sends, and
 * WindowProc fills answer_ before the send returns, so the member holds one exchange at a time.
 */
#include "sim/client/testing/sim_channel.h"

#include <utility>

#include "sim/client/protocol/transport_names.h"
#include "sim/client/protocol/utf8.h"

namespace tolvo::testing {

namespace {
constexpr wchar_t kWindowClass[] = L"TolvoSimChannelWindow";
}

SimChannel::SimChannel(std::wstring instance) : instance_(std::move(instance)) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kWindowClass;
    RegisterClassExW(&wc);  // fails harmlessly when a channel registered it before
    // The pointer passed here is how WindowProc finds its object, so the object must keep its
    // address while the window exists.
    window_ = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, this);
}

SimChannel::~SimChannel() {
    if (window_) DestroyWindow(window_);
}

// Looked up again for each request, so a client restarted under the same instance name is found.
HWND SimChannel::control() const { return FindWindowExW(HWND_MESSAGE, nullptr, kClientControlClass, instance_.c_str()); }

std::optional<std::wstring> SimChannel::Request(const std::wstring& command, DWORD timeout_ms) const {
    const HWND control = this->control();
    if (!control || !window_) return std::nullopt;
    std::string bytes = EncodeUtf8(L"SIM " + command);
    // The terminating zero counts in the size sent: "SIM PING" goes out as 9 bytes.
    bytes.push_back('\0');
    COPYDATASTRUCT data{kSimRequestData, static_cast<DWORD>(bytes.size()), bytes.data()};
    // An answer left from a request that had timed out must not pass for this one's.
    answer_.reset();
    DWORD_PTR taken = 0;
    // The answer arrives as a message sent to this thread's window while it waits here.
    if (!SendMessageTimeoutW(control, WM_COPYDATA, reinterpret_cast<WPARAM>(window_), reinterpret_cast<LPARAM>(&data),
                             SMTO_NORMAL, timeout_ms, &taken) ||
        !taken)
        return std::nullopt;
    return std::exchange(answer_, std::nullopt);
}

LRESULT CALLBACK SimChannel::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
    }
    auto* self = reinterpret_cast<SimChannel*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
        // Data of another kind is refused with 0 and leaves answer_ as it was.
        if (data->dwData != kSimReplyData) return 0;
        self->answer_ = DecodeUtf8(static_cast<const unsigned char*>(data->lpData), data->lpData ? data->cbData : 0);
        return 1;
    }
    if (self && message == WM_DESTROY) self->window_ = nullptr;
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace tolvo::testing
