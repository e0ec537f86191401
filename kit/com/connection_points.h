// Connection points: a container that answers FindConnectionPoint, and points that keep
// their sinks and fire events to them by DISPID.
//
//   class CThing : ..., public kit::com::ConnectionPointContainer {
//       CThing() { events_ = add_connection_point(DIID__IThingEvents); }
//       void fire_changed(long n) { events_->fire(1, {kit::com::Variant(n)}); }
//   };
//
// A point borrows its container's reference count, so it lives exactly as long as the
// container. Firing works on a snapshot of the sinks: a sink may advise or unadvise
// (itself or others) while an event is delivered, and every sink connected when the
// event began still receives it. Sinks are called on the firing thread, through the
// interface they were advised with (the outgoing dispinterface, which derives from
// IDispatch), so a sink with several event faces gets each event on the right one.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
#include <olectl.h>

#include <memory>
#include <mutex>
#include <vector>

#include "kit/com/com_ptr.h"
#include "kit/com/enumerator.h"
#include "kit/com/variant.h"

namespace kit::com {

class ConnectionPoint final : public IConnectionPoint {
public:
    ConnectionPoint(IConnectionPointContainer* container, REFIID iid) : container_(container), iid_(iid) {}
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return container_->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return container_->Release(); }

    STDMETHODIMP GetConnectionInterface(IID* iid) override;
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** out) override;
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
    STDMETHODIMP Unadvise(DWORD cookie) override;
    STDMETHODIMP EnumConnections(IEnumConnections** out) override;

    REFIID iid() const noexcept { return iid_; }
    size_t connection_count() const;
    // The sinks connected now, each as the interface it was advised with.
    std::vector<ComPtr<IUnknown>> sinks() const;

    // Calls Invoke(id) on every sink with args (in declaration order; a VARIANT with
    // VT_BYREF passes a value back). Sinks that fail are skipped.
    HRESULT fire(DISPID id, const std::vector<Variant>& args = {}) noexcept;
    // The same with raw arguments, for by-reference values the caller owns.
    HRESULT fire_raw(DISPID id, VARIANT* args, UINT count) noexcept;

private:
    IConnectionPointContainer* container_;  // not owned: the container owns this point
    IID iid_;
    mutable std::mutex mutex_;
    std::vector<Connection> connections_;
    DWORD next_cookie_ = 1;
};

class ConnectionPointContainer : public IConnectionPointContainer {
public:
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** out) override;
    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** out) override;

protected:
    ConnectionPointContainer() = default;
    // Adds the point for an outgoing interface; call from the constructor.
    ConnectionPoint* add_connection_point(REFIID iid);
    ConnectionPoint* connection_point(REFIID iid) const;

private:
    std::vector<std::unique_ptr<ConnectionPoint>> points_;
};

}  // namespace kit::com
