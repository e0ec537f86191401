// The container's events of one control: the kit's advised sink on the control's default
// event interface (found through IProvideClassInfo2, or the control's coclass in its type
// information), handing each event to the handler bound to its DISPID:
//
//   site->events().on(DISPID_CLICK, [&](const EventCall&) { ... });
//   site->events().on(3, [&](const EventCall& e) { auto users = e.object(0); ... });
//
// Handlers run synchronously inside the control's firing, on its thread; an exception
// that escapes one is stopped at the sink.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "kit/com/com_ptr.h"
#include "kit/com/event_sink.h"

namespace kit::controls {

// One event as the control fired it, its arguments in declaration order.
class EventCall {
public:
    EventCall(DISPID id, DISPPARAMS* params) : id_(id), params_(params) {}
    DISPID id() const noexcept { return id_; }
    UINT count() const noexcept { return params_ ? params_->cArgs : 0; }
    // Argument i (from 0), by reference when the control passed it so; null past the end.
    VARIANT* arg(UINT i) const {
        if (i >= count()) return nullptr;
        return &params_->rgvarg[params_->cArgs - 1 - i];
    }
    std::optional<long> number(UINT i) const;
    std::optional<std::wstring> text(UINT i) const;
    kit::com::ComPtr<IDispatch> object(UINT i) const;
    // Writes back a by-reference argument (a Cancel flag, say); false when it is not one.
    bool set_flag(UINT i, bool value) const;

private:
    DISPID id_;
    DISPPARAMS* params_;
};

using EventHandler = std::function<void(const EventCall&)>;

class ControlEvents {
public:
    ControlEvents() = default;
    ControlEvents(const ControlEvents&) = delete;
    ControlEvents& operator=(const ControlEvents&) = delete;

    // Finds the control's event interface and advises a sink; S_FALSE when the control
    // has no events.
    HRESULT connect(IUnknown* control);
    void disconnect() { sink_.reset(); }
    bool connected() const noexcept { return sink_.connected(); }
    const IID& event_iid() const noexcept { return iid_; }

    void on(DISPID id, EventHandler handler) { handlers_[id] = std::move(handler); }
    // Every event, after its own handler.
    void on_any(EventHandler handler) { any_ = std::move(handler); }

private:
    void deliver(DISPID id, DISPPARAMS* params);

    IID iid_ = IID_NULL;
    kit::com::AdvisedSink sink_;
    std::map<DISPID, EventHandler> handlers_;
    EventHandler any_;
};

// The default event interface of a control; IID_NULL when it has none.
IID default_event_interface(IUnknown* control);

}  // namespace kit::controls
