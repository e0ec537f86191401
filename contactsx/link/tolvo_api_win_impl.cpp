/*
 * Carries text lines between this process and the client's window through window messages. Lines
 * and attach statuses reach the worker thread's window, become entries in a shared queue, and a
 * posted wake-up makes the delivery window on the starting thread drain that queue into the
 * registered processor. Sending takes the direct way: the caller's thread passes the line to the
 * client window learned from the last successful attach. The window procedure, both threads and
 * the class methods share one TransportGlobals object, built by the first AddRef and dismantled by
 * the last Release.
 */
#include "contactsx/link/tolvo_api_win_impl.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "contactsx/link/utf8_convert.h"
#include "kit/win/handle.h"

namespace TCX {

namespace {

// What the client sent, in arrival order, waiting for the delivery window.
struct Incoming {
    // Selects which of the two fields below counts: status when true, line when false.
    bool is_status = false;
    int status = 0;
    std::wstring line;
};

// Held through shared_ptr, so a Deliver still on the stack keeps its queue after TearDown has
// dropped the global reference.
struct IncomingQueue {
    kit::win::CriticalSection lock;
    std::deque<Incoming> items;
};

constexpr UINT kWakeUp = WM_USER;
constexpr UINT kWakeUpStatus = WM_USER + 1;

// Looks the module up by the address of this very function, so code living in a DLL gets the DLL's
// handle and not the host program's. The reference count is left unchanged, so no FreeLibrary is
// owed.
HINSTANCE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

}  // namespace

// The transport's process-wide state. The use count, the object, the events, the thread and
// the delivery window belong to the starting thread; the client window and the client-facing
// window are written by the worker thread and read without a lock (one machine word each).
struct TransportGlobals {
    long use_count = 0;
    TolvoAPIWinImpl* transport = nullptr;
    UINT attach_message = 0;
    UINT discover_message = 0;
    bool class_registered = false;
    HWND delivery_window = nullptr;
    std::atomic<HWND> client_facing_window{nullptr};
    // Set by a successful attach; cleared by a refused or not-available status, a failed send and
    // TearDown. Null means there is no client to send to.
    std::atomic<HWND> client_window{nullptr};
    kit::win::UniqueKernelHandle worker_thread;
    kit::win::UniqueKernelHandle stop_event;
    kit::win::UniqueKernelHandle ready_event;
    std::shared_ptr<IncomingQueue> queue;

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    static DWORD WINAPI ThreadProc(void* parameter);
    static LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    static void Queue(Incoming item);
    static void Deliver();
    static bool StartThread();
    static void StopThread();
    static void TearDown();
    // Creation and deletion go through this struct because the transport's constructor and
    // destructor are private and it is the friend.
    static TolvoAPIWinImpl* NewTransport() { return new TolvoAPIWinImpl(); }
    static void DeleteTransport(TolvoAPIWinImpl* transport) { delete transport; }
};

namespace {

TransportGlobals g;

}  // namespace

void TransportGlobals::Queue(Incoming item) {
    const auto queue = g.queue;
    if (!queue) return;
    {
        std::lock_guard<kit::win::CriticalSection> lock(queue->lock);
        queue->items.push_back(std::move(item));
    }
    // Posted after the lock is released. One wake-up drains the whole queue, so later ones may
    // find nothing to do, and an entry whose post failed goes out with the next wake-up.
    if (const HWND delivery = g.delivery_window) PostMessageW(delivery, kWakeUp, 0, 0);
}

// Hands every queued item to the transport, in order. A receiver may stop the transport
// from inside a delivery (a control destroyed by its host); the queue stays alive for this
// walk and the walk ends there.
void TransportGlobals::Deliver() {
    const std::shared_ptr<IncomingQueue> queue = g.queue;
    while (queue) {
        Incoming item;
        {
            // The lock covers just the removal. Holding it during the delivery would block the
            // worker thread for as long as the receiver runs, possibly in a modal loop.
            std::lock_guard<kit::win::CriticalSection> lock(queue->lock);
            if (queue->items.empty()) return;
            item = std::move(queue->items.front());
            queue->items.pop_front();
        }
        TolvoAPIWinImpl* transport = g.transport;
        // Checked again for each entry, since the previous receiver may have released the
        // transport, or released and started it anew with another queue. The local reference keeps
        // the old queue's address from being reused, so comparing pointers is enough.
        if (!transport || g.queue != queue) return;
        if (item.is_status)
            transport->OnAttachStatus(item.status);
        else
            transport->OnMessage(item.line);
    }
}

LRESULT CALLBACK TransportGlobals::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Nothing may leave a window procedure: the host's message loop is on the stack.
    try {
        return Handle(window, message, wparam, lparam);
    } catch (...) {
        return 0;
    }
}

LRESULT TransportGlobals::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // False for messages sent during window creation, as the handle is stored after
    // CreateWindowExW returns; those go on to DefWindowProcW.
    const bool client_facing = window == g.client_facing_window.load();
    if (message == WM_DESTROY) {
        if (window == g.delivery_window) g.delivery_window = nullptr;
        if (client_facing) g.client_facing_window = nullptr;
        return 0;
    }
    if (message == WM_COPYDATA && client_facing) {
        const HWND client = g.client_window.load();
        // A line counts when the sender's window in wparam is the attached client; otherwise the
        // sender gets 0, meaning not handled.
        if (!client || reinterpret_cast<HWND>(wparam) != client) return 0;
        if (!g.transport) return 1;
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
        Incoming item;
        // The data is valid just while this message is being handled, so it is converted here and
        // not on the delivery thread. A message without data is queued as an empty line.
        if (data && data->lpData)
            Utf8ToUtf16(data->cbData, static_cast<const unsigned char*>(data->lpData), item.line);
        Queue(std::move(item));
        // Answers before the line is processed, so the client's blocking send does not wait for
        // the controls.
        return 1;
    }
    if ((message == kWakeUp || message == kWakeUpStatus) && window == g.delivery_window) {
        // Only a wake-up: the parameters are not looked at, whoever posted it.
        Deliver();
        return message == kWakeUp ? 0 : 1;
    }
    // An id of 0 means registration failed; without that test WM_NULL, which is message 0, would
    // pass for an attach reply.
    if (message == g.attach_message && g.attach_message != 0 && client_facing) {
        const int status = static_cast<int>(lparam);
        // The client window changes here on the worker thread, before the status is queued, so a
        // receiver told of success can send at once. Other statuses leave it as it is and are
        // still passed on.
        if (status == kAttachSuccess)
            g.client_window = reinterpret_cast<HWND>(wparam);
        else if (status == kAttachRefused || status == kAttachNotAvailable)
            g.client_window = nullptr;
        Incoming item;
        item.is_status = true;
        item.status = status;
        Queue(std::move(item));
        return 1;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

DWORD WINAPI TransportGlobals::ThreadProc(void* parameter) {
    const std::wstring class_name(static_cast<const wchar_t*>(parameter));
    if (!g.stop_event || !g.ready_event) return 1;
    HANDLE stop = nullptr;
    // StopThread waits for a limited time, after which TearDown closes the global handle. A
    // duplicate keeps the wait below valid even if this thread is late.
    if (!DuplicateHandle(GetCurrentProcess(), g.stop_event.get(), GetCurrentProcess(), &stop, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return 1;
    const kit::win::UniqueKernelHandle own_stop(stop);
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    const HWND window = CreateWindowExW(0, class_name.c_str(), L"", 0, CW_USEDEFAULT, CW_USEDEFAULT, 128, 128,
                                        nullptr, nullptr, ThisModule(), nullptr);
    g.client_facing_window = window;
    // Signalled even when the window could not be made, so StartThread need not sit out its
    // timeout; it checks the window handle itself.
    SetEvent(g.ready_event.get());
    for (bool running = true; running;) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                running = false;
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (!running) break;
        // With one handle, WAIT_OBJECT_0 is the stop event and WAIT_OBJECT_0 + 1 is new input; a
        // failed wait also ends the loop. The message queue must be drained first, because the
        // wait does not report input already seen.
        const DWORD wait = MsgWaitForMultipleObjects(1, &stop, FALSE, INFINITE, QS_ALLINPUT | QS_ALLPOSTMESSAGE);
        if (wait != WAIT_OBJECT_0 + 1) break;
    }
    // A window can be destroyed only by the thread that created it, so this cannot be left to
    // TearDown.
    if (window && IsWindow(window)) DestroyWindow(window);
    g.client_facing_window = nullptr;
    return 0;
}

bool TransportGlobals::StartThread() {
    if (g.worker_thread || !g.stop_event || !g.ready_event) return false;
    g.worker_thread.reset(CreateThread(nullptr, 0, &ThreadProc, g.transport->class_name_, 0, nullptr));
    if (!g.worker_thread) return false;
    const HANDLE handles[] = {g.ready_event.get(), g.worker_thread.get()};
    // Index 0 is the ready event and index 1 the thread's own end, so a worker that exits early
    // gives failure without the full 60 seconds.
    return WaitForMultipleObjects(2, handles, FALSE, 60000) == WAIT_OBJECT_0 && g.client_facing_window.load();
}

void TransportGlobals::StopThread() {
    if (g.stop_event) SetEvent(g.stop_event.get());
    if (g.worker_thread && WaitForSingleObject(g.worker_thread.get(), 30000) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeThread(g.worker_thread.get(), &code);
    }
}

// Copes with a half-finished start, as each step tests what exists. Both windows go before the
// class, which cannot be unregistered while a window uses it, and g.transport must still be set
// because it holds the class name.
void TransportGlobals::TearDown() {
    StopThread();
    g.worker_thread.reset();
    g.stop_event.reset();
    g.ready_event.reset();
    if (const HWND window = g.delivery_window) DestroyWindow(window);
    g.delivery_window = nullptr;
    if (g.class_registered && g.transport) UnregisterClassW(g.transport->class_name_, ThisModule());
    g.class_registered = false;
    g.client_window = nullptr;
    g.queue.reset();
}

TolvoAPIWinImpl::TolvoAPIWinImpl() {
    // Joins the process id and the low 32 bits of the object's address, eight hex digits each:
    // process 4660 gives 00001234. The name takes 36 characters of the 260.
    std::swprintf(class_name_, std::size(class_name_), L"Tolvo-API-Win-Impl:%08x:%08x",
                  static_cast<unsigned>(GetCurrentProcessId()),
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
}

// The count rises even when starting fails, so each call needs its Release, and a failed start is
// not tried again until the count has returned to zero.
void TolvoAPIWinImpl::AddRef() {
    if (g.use_count++ > 0) return;
    g.transport = TransportGlobals::NewTransport();
    // Must exist before the worker starts, since Queue drops what arrives without one.
    g.queue = std::make_shared<IncomingQueue>();
    // Windows gives the same number to every process that registers the same string, which is how
    // both programs agree on these messages.
    g.attach_message = RegisterWindowMessageW(L"TolvoControlAPIAttach");
    g.discover_message = RegisterWindowMessageW(L"TolvoControlAPIDiscover");
    if (!g.attach_message || !g.discover_message) return;

    WNDCLASSW window_class{};
    window_class.lpfnWndProc = &TransportGlobals::WindowProc;
    window_class.hInstance = ThisModule();
    window_class.lpszClassName = g.transport->class_name_;
    g.class_registered = RegisterClassW(&window_class) != 0;
    if (g.class_registered) {
        // Made before the worker starts, so its first entry already has a window to wake.
        g.delivery_window = CreateWindowExW(0, g.transport->class_name_, L"", 0, CW_USEDEFAULT, CW_USEDEFAULT, 128,
                                            128, nullptr, nullptr, ThisModule(), nullptr);
    }
    if (g.delivery_window) {
        g.stop_event.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        g.ready_event.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (TransportGlobals::StartThread()) return;
    }
    // Without windows or thread the transport stays, as for a client that never attaches.
    TransportGlobals::TearDown();
    g.queue = std::make_shared<IncomingQueue>();
}

// Surplus calls at zero are ignored. After two AddRef calls the first Release leaves 1 and
// returns; the second reaches 0 and tears down. The global pointer is cleared before the object is
// deleted.
void TolvoAPIWinImpl::Release() {
    if (g.use_count <= 0 || --g.use_count > 0) return;
    TransportGlobals::TearDown();
    TolvoAPIWinImpl* transport = g.transport;
    g.transport = nullptr;
    TransportGlobals::DeleteTransport(transport);
}

TolvoAPIWinImpl* TolvoAPIWinImpl::Instance() { return g.transport; }

HWND TolvoAPIWinImpl::DeliveryWindow() { return g.delivery_window; }

HWND TolvoAPIWinImpl::ClientFacingWindow() { return g.client_facing_window.load(); }

void TolvoAPIWinImpl::SetProcessor(ITolvoMessageProcessor* processor) { processor_ = processor; }

bool TolvoAPIWinImpl::Send(const std::wstring& line) {
    const HWND client = g.client_window.load();
    // Without a client the line is dropped and reported as sent; false is kept for a conversion or
    // delivery that failed.
    if (!client) return true;
    char stack_bytes[kLineBufferBytes];
    std::vector<char> heap_bytes;
    const char* bytes = stack_bytes;
    if (!Utf16ToUtf8(line, sizeof stack_bytes, stack_bytes)) {
        // A long chat message must not vanish: it goes whole, from the heap.
        heap_bytes.resize(Utf8Length(line) + 1);
        if (!Utf16ToUtf8(line, heap_bytes.size(), heap_bytes.data())) return false;
        bytes = heap_bytes.data();
    }
    const size_t length = std::strlen(bytes);
    if (length == 0) return true;
    COPYDATASTRUCT data{};
    data.dwData = 0;
    // Counts the closing zero: "abc" goes out as 4 bytes.
    data.cbData = static_cast<DWORD>(length + 1);
    data.lpData = const_cast<char*>(bytes);
    DWORD_PTR result = 0;
    const LRESULT sent =
        SendMessageTimeoutW(client, WM_COPYDATA, reinterpret_cast<WPARAM>(g.client_facing_window.load()),
                            reinterpret_cast<LPARAM>(&data), SMTO_NORMAL | SMTO_ABORTIFHUNG, kSendTimeoutMs, &result);
    // Either the call failed or timed out, or the client answered 0; both count as the client
    // being gone.
    if (sent == 0 || result == 0) {
        HWND expected = client;
        // The worker may have stored a newly attached client during the wait, so the handle is
        // cleared only if it is still the one this send used.
        g.client_window.compare_exchange_strong(expected, nullptr);
        return false;
    }
    return true;
}

bool TolvoAPIWinImpl::IsAttached() { return g.client_window.load() != nullptr; }

void TolvoAPIWinImpl::Discover() {
    // Passes our window in wparam so that the client knows where to answer; posting returns
    // without waiting for the receivers.
    if (const HWND window = g.client_facing_window.load())
        PostMessageW(HWND_BROADCAST, g.discover_message, reinterpret_cast<WPARAM>(window), 0);
}

void TolvoAPIWinImpl::OnMessage(const std::wstring& line) {
    // Nothing of this object may be touched after the call, since the receiver may release the
    // transport and so delete it.
    if (processor_) processor_->OnMessage(line);
}

void TolvoAPIWinImpl::OnAttachStatus(int status) {
    if (processor_) processor_->OnAttachStatus(status);
}

}  // namespace TCX
