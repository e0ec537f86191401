/*
 * Shares one client transport among several holders in a process. Each holder owns a proxy, which
 * registers with the common dispatcher on Discover and then sends through it. The dispatcher puts
 * its own id on every outgoing request and remembers who asked, so a reply with an id goes back to
 * that proxy alone, while lines without one and attach statuses go to all registered proxies. The
 * first holder creates the dispatcher and the last one gives it up; one lock guards the holder
 * count, another the dispatcher's tables.
 */
#include "contactsx/link/tolvo_api_dispatcher.h"

#include <algorithm>
#include <mutex>

#include "contactsx/link/line_grammar.h"
#include "contactsx/link/tolvo_api_win_impl.h"
#include "contactsx/model/vocabulary.h"

namespace TCX {

namespace {

using Lock = std::lock_guard<kit::win::CriticalSection>;

// The holders of the process and their dispatcher.
struct HolderGlobals {
    kit::win::CriticalSection lock;
    long count = 0;
    std::shared_ptr<TolvoAPIDispatcher> dispatcher;
};

HolderGlobals& Holders() {
    static HolderGlobals holders;
    return holders;
}

}  // namespace

TolvoAPIDispatcher::TolvoAPIDispatcher() { TolvoAPIWinImpl::AddRef(); }

// Release comes last, after the final use of the transport pointer; it pairs with the AddRef in
// the constructor.
TolvoAPIDispatcher::~TolvoAPIDispatcher() {
    // A dispatcher kept alive by a delivery may end after a newer one hooked the transport.
    if (TolvoAPIWinImpl* transport = TolvoAPIWinImpl::Instance(); transport && transport == transport_ &&
                                                                    transport->Processor() == this)
        transport->SetProcessor(nullptr);
    TolvoAPIWinImpl::Release();
}

// Compares addresses only and never follows the pointer, so it can be asked about a processor that
// is already gone. The callers here hold lock_.
bool TolvoAPIDispatcher::IsRegistered(ITolvoMessageProcessor* processor) const {
    return std::find(processors_.begin(), processors_.end(), processor) != processors_.end();
}

std::wstring TolvoAPIDispatcher::TakeRequestId() { return NextCommandId(++counter_); }

bool TolvoAPIDispatcher::Send(ITolvoMessageProcessor* processor, const std::wstring& line) {
    // Declared before the lock so that it is released after it: if this is the last reference, the
    // dispatcher must not be destroyed while its own lock is still held.
    const auto keep = shared_from_this();
    Lock lock(lock_);
    if (!transport_ || !processor || !IsRegistered(processor)) return false;
    const auto own = ParseIdPrefix(line);
    const std::wstring request_id = TakeRequestId();
    const std::wstring composed =
        own ? request_id + L" " + line.substr(own->rest_at) : request_id + L" " + line;
    // Entered before sending, so that a reply arriving during Send already finds its entry. The
    // caller's own prefix, if any, is kept here and put back on the reply; a refused send takes
    // the entry out again.
    pending_[request_id] = Pending{processor, own ? own->id : std::wstring(), 1};
    if (!transport_->Send(composed)) {
        pending_.erase(request_id);
        return false;
    }
    return true;
}

bool TolvoAPIDispatcher::IsAttached() {
    Lock lock(lock_);
    return transport_ && transport_->IsAttached();
}

void TolvoAPIDispatcher::Register(ITolvoMessageProcessor* processor) {
    const auto keep = shared_from_this();
    Lock lock(lock_);
    if (!processor) return;
    const bool was_registered = IsRegistered(processor);
    const bool hooked_before = transport_ != nullptr;
    if (!hooked_before) {
        TolvoAPIWinImpl* transport = TolvoAPIWinImpl::Instance();
        // Leaves transport_ null and the processor unlisted, so a later call tries the hook again.
        if (!transport) return;
        transport_ = transport;
        transport->SetProcessor(this);
        transport->Discover();
        processors_.reserve(32);
    }
    if (!was_registered) processors_.push_back(processor);
    // With the link down (the client went, or a send failed) a probe would go nowhere: ask
    // the client to announce itself again instead.
    if (hooked_before && !transport_->IsAttached()) {
        transport_->Discover();
    } else if (hooked_before) {
        const std::wstring request_id = TakeRequestId();
        // Kind 2 marks a probe. Its reply becomes an attach success for this processor alone; the
        // others, attached earlier, are not told again.
        pending_[request_id] = Pending{processor, std::wstring(), 2};
        if (!transport_->Send(request_id + L" " + Words::PING)) pending_.erase(request_id);
    }
}

void TolvoAPIDispatcher::Unregister(ITolvoMessageProcessor* processor) {
    Lock lock(lock_);
    const auto found = std::find(processors_.begin(), processors_.end(), processor);
    if (found == processors_.end()) return;
    processors_.erase(found);
    // Drops the processor's open requests as well; a reply that still comes finds no entry and is
    // ignored.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second.processor == processor)
            it = pending_.erase(it);
        else
            ++it;
    }
}

void TolvoAPIDispatcher::OnMessage(const std::wstring& line) {
    const auto keep = shared_from_this();
    // Held while processors are called. One that sends or unregisters from its callback takes it
    // again on the same thread, so the lock must be re-entrant, as a Win32 critical section is.
    Lock lock(lock_);
    if (const auto own = ParseIdPrefix(line)) {
        const auto found = pending_.find(own->id);
        if (found == pending_.end()) return;
        // Copied and erased before the call, because the callback may change the map. A second
        // reply with the same id is dropped.
        const Pending entry = found->second;
        pending_.erase(found);
        if (!IsRegistered(entry.processor)) return;
        if (entry.kind == 1) {
            size_t rest = own->rest_at;
            while (rest < line.size() && line[rest] == L' ') ++rest;
            // For a request sent with prefix #7 and passed on as #12, the reply "#12 PONG" is
            // delivered as "#7 PONG"; without an own prefix it is just "PONG".
            std::wstring delivered = entry.own_id;
            if (!delivered.empty()) delivered += L' ';
            delivered.append(line, rest, std::wstring::npos);
            entry.processor->OnMessage(delivered);
        } else if (entry.kind == 2) {
            entry.processor->OnAttachStatus(kAttachSuccess);
        }
        return;
    }
    // A callback may register or unregister processors, so the walk uses a copy and checks each
    // entry again. One added meanwhile does not get this line.
    const std::vector<ITolvoMessageProcessor*> snapshot = processors_;
    for (ITolvoMessageProcessor* processor : snapshot)
        if (IsRegistered(processor)) processor->OnMessage(line);
}

void TolvoAPIDispatcher::OnAttachStatus(int status) {
    const auto keep = shared_from_this();
    Lock lock(lock_);
    const std::vector<ITolvoMessageProcessor*> snapshot = processors_;
    for (ITolvoMessageProcessor* processor : snapshot)
        if (IsRegistered(processor)) processor->OnAttachStatus(status);
}

size_t TolvoAPIDispatcher::ProcessorCount() {
    Lock lock(lock_);
    return processors_.size();
}

size_t TolvoAPIDispatcher::PendingCount() {
    Lock lock(lock_);
    return pending_.size();
}

TolvoDispatchedAPIHolder::CProxy::CProxy(std::shared_ptr<TolvoAPIDispatcher> dispatcher)
    : dispatcher_(std::move(dispatcher)) {}

// The dispatcher holds bare pointers to proxies, so a proxy must take itself off the list before
// it goes.
TolvoDispatchedAPIHolder::CProxy::~CProxy() {
    if (registered_ && dispatcher_) dispatcher_->Unregister(this);
}

void TolvoDispatchedAPIHolder::CProxy::SetProcessor(ITolvoMessageProcessor* processor) { processor_ = processor; }

bool TolvoDispatchedAPIHolder::CProxy::Send(const std::wstring& line) {
    return dispatcher_ && dispatcher_->Send(this, line);
}

bool TolvoDispatchedAPIHolder::CProxy::IsAttached() { return dispatcher_ && dispatcher_->IsAttached(); }

void TolvoDispatchedAPIHolder::CProxy::Discover() {
    if (!dispatcher_) return;
    dispatcher_->Register(this);
    // Set even if Register found no transport; unregistering an unlisted proxy does nothing.
    registered_ = true;
}

// Leaves registered_ set, so the destructor unregisters again, which then finds nothing to remove.
void TolvoDispatchedAPIHolder::CProxy::Unregister() {
    if (registered_ && dispatcher_) dispatcher_->Unregister(this);
}

void TolvoDispatchedAPIHolder::CProxy::OnMessage(const std::wstring& line) {
    if (processor_) processor_->OnMessage(line);
}

void TolvoDispatchedAPIHolder::CProxy::OnAttachStatus(int status) {
    if (processor_) processor_->OnAttachStatus(status);
}

TolvoDispatchedAPIHolder::TolvoDispatchedAPIHolder() : proxy_(Acquire()) {}

TolvoDispatchedAPIHolder::~TolvoDispatchedAPIHolder() { Release(proxy_); }

TolvoDispatchedAPIHolder::CProxy* TolvoDispatchedAPIHolder::Acquire() {
    auto& holders = Holders();
    std::shared_ptr<TolvoAPIDispatcher> dispatcher;
    {
        Lock lock(holders.lock);
        // The count goes from 0 to 1 here and a fresh dispatcher is made; later holders share it.
        if (holders.count++ == 0) holders.dispatcher = std::make_shared<TolvoAPIDispatcher>();
        dispatcher = holders.dispatcher;
    }
    return dispatcher ? new CProxy(std::move(dispatcher)) : nullptr;
}

void TolvoDispatchedAPIHolder::Release(CProxy* proxy) {
    // Goes first, so that the proxy unregisters and drops its own reference before the holder
    // count can give up the dispatcher.
    delete proxy;
    auto& holders = Holders();
    std::shared_ptr<TolvoAPIDispatcher> last;
    {
        Lock lock(holders.lock);
        // Moved out under the lock but released after it, so the dispatcher's destructor does not
        // run while the holders are locked.
        if (holders.count > 0 && --holders.count == 0) last = std::move(holders.dispatcher);
    }
    // Deleted here unless a delivery still walks it; then when that walk ends.
    last.reset();
}

long TolvoDispatchedAPIHolder::HolderCount() {
    auto& holders = Holders();
    Lock lock(holders.lock);
    return holders.count;
}

}  // namespace TCX
