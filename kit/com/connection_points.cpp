/*
 * Keeps the event sinks that clients attach to a COM object and delivers events to them. A client
 * finds the point for an outgoing interface through the container, attaches with Advise and
 * detaches with the cookie it was given. The connection list is shared between threads under a
 * mutex, and firing and enumerating work on copies taken under that lock. Sink code is thus called
 * with the mutex free and may attach or detach from inside an event.
 */
#include "kit/com/connection_points.h"

#include <algorithm>

#include "kit/com/guard.h"

namespace kit::com {

STDMETHODIMP ConnectionPoint::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IConnectionPoint)) {
        *ppv = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP ConnectionPoint::GetConnectionInterface(IID* iid) {
    if (!iid) return E_POINTER;
    *iid = iid_;
    return S_OK;
}

STDMETHODIMP ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** out) {
    // The caller receives a counted reference to the container and has to release it.
    if (!out) return E_POINTER;
    *out = container_;
    container_->AddRef();
    return S_OK;
}

STDMETHODIMP ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (!cookie) return E_POINTER;
    *cookie = 0;
    if (!sink) return E_POINTER;
    ComPtr<IUnknown> events;
    // Stores the pointer the sink gives for the outgoing interface, not the one passed in, because
    // fire_raw later uses it as that interface's IDispatch. The query runs before the lock, since
    // it enters the client's code.
    if (FAILED(sink->QueryInterface(iid_, events.put_void())) || !events) return CONNECT_E_CANNOTCONNECT;
    return guarded([&] {
        std::lock_guard<std::mutex> guard(mutex_);
        // The number is used up only after the entry is stored. If push_back throws, the cookie
        // stays 0 and next_cookie_ is unchanged.
        connections_.push_back({std::move(events), next_cookie_});
        *cookie = next_cookie_++;
        return S_OK;
    });
}

STDMETHODIMP ConnectionPoint::Unadvise(DWORD cookie) {
    ComPtr<IUnknown> released;  // released after the lock, the sink may call back
    return guarded([&] {
        std::lock_guard<std::mutex> guard(mutex_);
        auto it = std::find_if(connections_.begin(), connections_.end(),
                               [cookie](const Connection& c) { return c.cookie == cookie; });
        if (it == connections_.end()) return CONNECT_E_NOCONNECTION;
        // Moving the reference out first leaves an empty holder, so erase releases nothing while
        // the mutex is held.
        released = std::move(it->sink);
        connections_.erase(it);
        return S_OK;
    });
}

STDMETHODIMP ConnectionPoint::EnumConnections(IEnumConnections** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return guarded([&] {
        // The enumerator gets its own copy with its own references, so later Advise and Unadvise
        // calls do not disturb an enumeration under way.
        std::vector<Connection> snapshot;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            snapshot = connections_;
        }
        return ConnectionEnumerator::create(std::move(snapshot), out);
    });
}

size_t ConnectionPoint::connection_count() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return connections_.size();
}

// Each copied holder adds a reference, so a sink that is detached while the caller works through
// the list stays alive until the list is gone.
std::vector<ComPtr<IUnknown>> ConnectionPoint::sinks() const {
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<ComPtr<IUnknown>> out;
    out.reserve(connections_.size());
    for (const auto& c : connections_) out.push_back(c.sink);
    return out;
}

// Takes the arguments in the order of the event's declaration; fire_raw does the reversing.
HRESULT ConnectionPoint::fire(DISPID id, const std::vector<Variant>& args) noexcept {
    return guarded([&] {
        // Shallow copies: the holders in args keep owning the values during the calls.
        std::vector<VARIANT> values;
        values.reserve(args.size());
        for (const auto& a : args) values.push_back(a.get());
        return fire_raw(id, values.data(), static_cast<UINT>(values.size()));
    });
}

HRESULT ConnectionPoint::fire_raw(DISPID id, VARIANT* args, UINT count) noexcept {
    return guarded([&] {
        // DISPPARAMS takes the arguments last first.
        std::vector<VARIANT> reversed(args, args + count);
        std::reverse(reversed.begin(), reversed.end());
        // Walks a snapshot: a sink attached during the event first hears the next one, and one
        // detached meanwhile may still get this one.
        for (const auto& sink : sinks()) {
            // The sink answered QueryInterface for the outgoing dispinterface with this
            // pointer, which is therefore an IDispatch of that face.
            auto* events = static_cast<IDispatch*>(static_cast<void*>(sink.get()));
            DISPPARAMS params = {reversed.empty() ? nullptr : reversed.data(), nullptr, count, 0};
            Variant result;
            // The result is ignored on purpose of delivery: a sink that fails does not keep the
            // event from the sinks after it.
            events->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result.put(), nullptr,
                           nullptr);
        }
        return S_OK;
    });
}

STDMETHODIMP ConnectionPointContainer::EnumConnectionPoints(IEnumConnectionPoints** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return guarded([&] {
        std::vector<ComPtr<IConnectionPoint>> points;
        for (const auto& p : points_) points.emplace_back(p.get());
        return ConnectionPointEnumerator::create(std::move(points), out);
    });
}

STDMETHODIMP ConnectionPointContainer::FindConnectionPoint(REFIID iid, IConnectionPoint** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ConnectionPoint* point = connection_point(iid);
    if (!point) return CONNECT_E_NOCONNECTION;
    *out = point;
    point->AddRef();
    return S_OK;
}

// The container owns the point and the returned pointer is borrowed. It stays valid when points_
// grows, because the vector moves only the unique_ptr.
ConnectionPoint* ConnectionPointContainer::add_connection_point(REFIID iid) {
    points_.push_back(std::make_unique<ConnectionPoint>(this, iid));
    return points_.back().get();
}

// Returns a borrowed pointer without AddRef, or null when no point has this interface;
// FindConnectionPoint adds the reference for outside callers.
ConnectionPoint* ConnectionPointContainer::connection_point(REFIID iid) const {
    for (const auto& p : points_)
        if (IsEqualIID(p->iid(), iid)) return p.get();
    return nullptr;
}

}  // namespace kit::com
