/*
 * Starts the host process and talks to it through a message-only window on a thread of its own.
 * That thread receives the ready message, replies and journal lines, stores them under mutex_ and
 * wakes waiters, while the caller's thread sends requests and reads the results. The window must
 * exist before the process starts, since its handle goes on the command line. Shutdown runs the
 * other way: the host ends first, then the thread.
 */
#include "sim/outlook/host/driver/host_driver.h"

namespace sim::outlook::driver {

namespace {

constexpr wchar_t kDriverWindowClass[] = L"TolvoOutlookSimDriver";
constexpr DWORD kRequestTimeoutMs = 60000;
constexpr DWORD kQuitTimeoutMs = 20000;

// Plain arguments pass unchanged. An empty one becomes a pair of quotes, so that it still counts
// as an argument, and say "hi" becomes "say \"hi\"".
std::wstring quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    for (wchar_t c : arg) {
        if (c == L'"') out += L'\\';
        out += c;
    }
    return out + L"\"";
}

}  // namespace

// Compares whole fields, not characters; an empty prefix matches every line.
bool starts_with(const Fields& line, const Fields& prefix) {
    if (line.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (line[i] != prefix[i]) return false;
    return true;
}

// Returns null with `error` filled on failure. The driver is owned from the first line, so an
// early return runs the destructor, which ends whatever was already started.
std::unique_ptr<HostDriver> HostDriver::start(const std::wstring& exe, const std::vector<std::wstring>& args,
                                              std::wstring& error, DWORD timeout_ms) {
    std::unique_ptr<HostDriver> driver(new HostDriver());
    driver->ready_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    kit::win::UniqueKernelHandle created(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!driver->ready_ || !created) {
        error = L"no events";
        return nullptr;
    }
    HANDLE created_event = created.get();
    driver->thread_ = std::thread([raw = driver.get(), created_event] { raw->thread_main(created_event); });
    // Waiting without a limit works because thread_main signals the event even when the window
    // could not be made. It also keeps the event's handle open until the thread has used it.
    WaitForSingleObject(created.get(), INFINITE);
    if (!driver->window_) {
        error = L"the driver window could not be made";
        return nullptr;
    }

    std::wstring command_line = quoted(exe);
    for (const std::wstring& arg : args) command_line += L" " + quoted(arg);
    // The host learns from this decimal handle which window to report to.
    command_line += L" --driver=" + std::to_wstring(reinterpret_cast<UINT_PTR>(driver->window_));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    // CreateProcessW may write to the command line, so it gets the string's own mutable buffer.
    if (!CreateProcessW(exe.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
        error = L"the host could not be started: error " + std::to_wstring(GetLastError());
        return nullptr;
    }
    kit::win::UniqueKernelHandle thread(info.hThread);
    driver->process_.reset(info.hProcess);

    // If both are signalled, the lower index is reported, so a host that came up and then ended at
    // once still counts as started.
    HANDLE waits[] = {driver->ready_.get(), driver->process_.get()};
    const DWORD got = WaitForMultipleObjects(2, waits, FALSE, timeout_ms);
    if (got == WAIT_OBJECT_0) return driver;
    if (got == WAIT_OBJECT_0 + 1) {
        DWORD code = 0;
        GetExitCodeProcess(driver->process_.get(), &code);
        error = L"the host ended while starting, exit code " + std::to_wstring(code);
    } else {
        error = L"the host did not come up in time";
    }
    return nullptr;
}

HostDriver::~HostDriver() {
    if (process_) {
        // A zero wait tells whether the host still runs; only then is it asked to quit. The driver
        // thread must still be alive here to take the reply.
        if (control_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) request({L"quit"});
        if (WaitForSingleObject(process_.get(), kQuitTimeoutMs) == WAIT_TIMEOUT) {
            // A host that has not ended within the 20 seconds is killed, with exit code 99.
            TerminateProcess(process_.get(), 99);
            WaitForSingleObject(process_.get(), kQuitTimeoutMs);
        }
    }
    if (thread_.joinable()) {
        // WM_QUIT makes GetMessageW return 0, which ends the loop in thread_main; that thread then
        // destroys its window.
        PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
        thread_.join();
    }
}

// A window's messages are delivered to the thread that created it, so creation, message loop and
// destruction all stay here. thread_id_ and window_ are written before the event is set, and start
// reads window_ only after it.
void HostDriver::thread_main(HANDLE created) {
    thread_id_ = GetCurrentThreadId();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &HostDriver::window_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kDriverWindowClass;
    RegisterClassExW(&wc);
    window_ = CreateWindowExW(0, kDriverWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (window_) SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The queue exists now, so the quit message posted at the end is not lost.
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    SetEvent(created);
    if (!window_) return;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    DestroyWindow(window_);
}

LRESULT CALLBACK HostDriver::window_proc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<HostDriver*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || message != WM_COPYDATA) return DefWindowProcW(window, message, wp, lp);
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    if (!data || !data->lpData) return FALSE;
    std::wstring text(static_cast<const wchar_t*>(data->lpData), data->cbData / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    self->received(static_cast<std::uint32_t>(data->dwData), std::move(text));
    return TRUE;
}

// Runs on the driver thread. Every message wakes the waiters, which check for themselves whether
// it concerns them.
void HostDriver::received(std::uint32_t tag, std::wstring text) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (tag == protocol::kReadyTag) {
        auto handle = protocol::parse_number(text);
        // An unreadable number leaves control_ null but still signals ready; requests then fail
        // with "the host is not up".
        control_ = handle ? reinterpret_cast<HWND>(static_cast<UINT_PTR>(*handle)) : nullptr;
        SetEvent(ready_.get());
    } else if (tag == protocol::kReplyTag) {
        // There is one slot for a reply, so requests must not overlap.
        reply_ = std::move(text);
    } else if (tag == protocol::kJournalTag) {
        journal_.push_back(protocol::split_fields(text));
    }
    changed_.notify_all();
}

Reply HostDriver::request(const Fields& fields) {
    if (!control_) return Reply::failure(L"the host is not up");
    {
        // Drops an older reply so that it cannot pass for this one's. The lock ends before the
        // send, because received needs the mutex while this thread is blocked in the request.
        std::lock_guard<std::mutex> lock(mutex_);
        reply_.reset();
    }
    const std::wstring text = protocol::join_fields(fields);
    COPYDATASTRUCT data{protocol::kRequestTag, static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)),
                        const_cast<wchar_t*>(text.c_str())};
    DWORD_PTR answer = 0;
    // The sender given is the driver's window, so the reply arrives on the driver thread although
    // this thread is waiting.
    if (!SendMessageTimeoutW(control_, WM_COPYDATA, reinterpret_cast<WPARAM>(window_),
                             reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, kRequestTimeoutMs, &answer))
        return Reply::failure(L"the host did not answer");
    // The host sends the reply before it returns from the request.
    std::lock_guard<std::mutex> lock(mutex_);
    // A handled request without a reply, and a reply that cannot be parsed, both come back as
    // failures.
    if (!reply_) return Reply::failure(L"the host sent no reply");
    auto reply = protocol::parse_reply(*reply_);
    return reply ? *reply : Reply::failure(L"unreadable reply: " + *reply_);
}

std::vector<Fields> HostDriver::journal() const {
    // Gives out a copy, since the driver thread may append lines at any time.
    std::lock_guard<std::mutex> lock(mutex_);
    return journal_;
}

// The size taken before an action serves as `from` in wait_for, to see only the lines that follow.
size_t HostDriver::journal_size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return journal_.size();
}

std::optional<Fields> HostDriver::wait_for(const std::function<bool(const Fields&)>& match, DWORD timeout_ms,
                                           size_t from) {
    std::unique_lock<std::mutex> lock(mutex_);
    std::optional<Fields> found;
    // The predicate runs before the first wait, so a matching line already in the journal returns
    // at once. Each wake scans again from `from` and takes the earliest match. match is called
    // with mutex_ held, so it must not call journal, journal_size or request.
    changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
        for (size_t i = from; i < journal_.size(); ++i)
            if (match(journal_[i])) {
                found = journal_[i];
                return true;
            }
        return false;
    });
    return found;
}

std::optional<Fields> HostDriver::wait_for_line(const Fields& prefix, DWORD timeout_ms, size_t from) {
    return wait_for([&](const Fields& line) { return starts_with(line, prefix); }, timeout_ms, from);
}

std::optional<DWORD> HostDriver::wait_exit(DWORD timeout_ms) {
    // Empty when the host still runs after the timeout. The process handle stays open, so a later
    // call can still read the exit code.
    if (WaitForSingleObject(process_.get(), timeout_ms) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_.get(), &code);
    return code;
}

}  // namespace sim::outlook::driver
