// The one transport of the process to the running client over its window-message
// interface: finds the client by a broadcast, sends each line as UTF-8 in WM_COPYDATA, and
// hands every line and attach status the client sends to one receiver on the thread that
// started the transport (the host's user-interface thread).
//
// Two hidden windows of one class "Tolvo-API-Win-Impl:<pid>:<address>": the client-facing
// window, top-level on a worker thread of its own, which the client talks to; and the
// delivery window on the starting thread. What the client sends is queued in this process
// and the delivery window is only posted a wake-up, so a message that another process
// posts to the delivery window can never hand it a line or a status of its own.
//
// Threads: AddRef, Release, Send, Discover, IsAttached and the deliveries on the starting
// thread; the client-facing window on the worker thread.
#pragma once

#include <windows.h>

#include <string>

#include "contactsx/link/api_interfaces.h"

namespace TCX {

class TolvoAPIWinImpl final : public ITolvoAPI, public ITolvoMessageProcessor {
public:
    // Longest a send waits for the client (a client that stopped answering counts as gone).
    static constexpr UINT kSendTimeoutMs = 5000;
    // Lines up to this many UTF-8 bytes (with their zero) are converted on the stack;
    // longer ones are sent whole from the heap.
    static constexpr size_t kLineBufferBytes = 1024;

    // Process-wide acquire and release; the first acquire starts the windows and the worker
    // thread, the last release stops them.
    static void AddRef();
    static void Release();
    // The process's transport, or null.
    static TolvoAPIWinImpl* Instance();

    void SetProcessor(ITolvoMessageProcessor* processor) override;
    bool Send(const std::wstring& line) override;
    bool IsAttached() override;
    void Discover() override;

    void OnMessage(const std::wstring& line) override;
    void OnAttachStatus(int status) override;

    ITolvoMessageProcessor* Processor() const noexcept { return processor_; }
    const wchar_t* ClassName() const noexcept { return class_name_; }
    // The two hidden windows (null when they could not be made), for tests and diagnostics.
    static HWND DeliveryWindow();
    static HWND ClientFacingWindow();

    TolvoAPIWinImpl(const TolvoAPIWinImpl&) = delete;
    TolvoAPIWinImpl& operator=(const TolvoAPIWinImpl&) = delete;

private:
    TolvoAPIWinImpl();
    ~TolvoAPIWinImpl() = default;
    friend struct TransportGlobals;

    wchar_t class_name_[260];
    ITolvoMessageProcessor* processor_ = nullptr;
};

}  // namespace TCX
