// One dispatcher per process between the controls and the one transport: each control's
// command goes out under a fresh request id and its reply comes back to that control alone
// (with the control's own id put back); every other line and every attach status goes to
// all controls, in registration order. Each control talks to it through a proxy of its own,
// which looks to the control like a transport.
//
// The first control to register makes the transport broadcast the discover message; a
// later one probes the existing link with a PING under a request id of its own, whose reply
// is its attach status 0. While the link is down (the client went, or a send failed) a
// registration broadcasts the discover message again, since a probe would reach no one.
//
// A control may leave, or be destroyed by its host, while a line is being handed round (from
// inside the control's own event, or from a modal loop that a delivery opened): deliveries
// walk a snapshot of the registered controls, skip those that left meanwhile, and keep the
// dispatcher alive until the walk is over.
//
// Threads: the host's user-interface thread (all deliveries and control calls arrive there).
// Two locks, never held together: the dispatcher's re-entrant lock around its members,
// processor calls and sends, and the process-wide holder lock around the holder count and
// the dispatcher's creation and deletion.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "contactsx/link/api_interfaces.h"
#include "kit/win/handle.h"

namespace TCX {

class TolvoAPIDispatcher : public ITolvoAPI2,
                           public ITolvoMessageProcessor,
                           public std::enable_shared_from_this<TolvoAPIDispatcher> {
public:
    // Acquires the process's transport (which starts it on first use).
    TolvoAPIDispatcher();
    ~TolvoAPIDispatcher() override;
    TolvoAPIDispatcher(const TolvoAPIDispatcher&) = delete;
    TolvoAPIDispatcher& operator=(const TolvoAPIDispatcher&) = delete;

    bool Send(ITolvoMessageProcessor* processor, const std::wstring& line) override;
    bool IsAttached() override;
    void Register(ITolvoMessageProcessor* processor) override;
    void Unregister(ITolvoMessageProcessor* processor) override;

    void OnMessage(const std::wstring& line) override;
    void OnAttachStatus(int status) override;

    size_t ProcessorCount();
    size_t PendingCount();

private:
    struct Pending {
        ITolvoMessageProcessor* processor = nullptr;
        std::wstring own_id;
        int kind = 0;  // 1 a command, 2 an attach probe
    };

    bool IsRegistered(ITolvoMessageProcessor* processor) const;
    std::wstring TakeRequestId();

    kit::win::CriticalSection lock_;
    std::vector<ITolvoMessageProcessor*> processors_;
    std::map<std::wstring, Pending> pending_;
    uint32_t counter_ = 0;
    ITolvoAPI* transport_ = nullptr;
};

class TolvoDispatchedAPIHolder {
public:
    // A control's own view of the client, bound to the process's dispatcher.
    class CProxy : public ITolvoAPI, public ITolvoMessageProcessor {
    public:
        explicit CProxy(std::shared_ptr<TolvoAPIDispatcher> dispatcher);
        virtual ~CProxy();
        CProxy(const CProxy&) = delete;
        CProxy& operator=(const CProxy&) = delete;

        void SetProcessor(ITolvoMessageProcessor* processor) override;
        bool Send(const std::wstring& line) override;
        bool IsAttached() override;
        // Registers with the dispatcher (the first registration in the process broadcasts the
        // discover message; later ones probe the existing link).
        void Discover() override;
        void Unregister();

        void OnMessage(const std::wstring& line) override;
        void OnAttachStatus(int status) override;

    private:
        ITolvoMessageProcessor* processor_ = nullptr;
        std::shared_ptr<TolvoAPIDispatcher> dispatcher_;
        bool registered_ = false;
    };

    TolvoDispatchedAPIHolder();
    ~TolvoDispatchedAPIHolder();
    TolvoDispatchedAPIHolder(const TolvoDispatchedAPIHolder&) = delete;
    TolvoDispatchedAPIHolder& operator=(const TolvoDispatchedAPIHolder&) = delete;

    // Null when no dispatcher could be made.
    CProxy* Proxy() const noexcept { return proxy_; }

    static CProxy* Acquire();
    static void Release(CProxy* proxy);
    // The number of holders in the process.
    static long HolderCount();

private:
    CProxy* proxy_ = nullptr;
};

}  // namespace TCX
