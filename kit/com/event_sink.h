// Receiving events of another object's connection point: a sink for one outgoing
// dispinterface that hands every event to a callback, and the advise of such a sink,
// undone when its holder goes.
//
//   kit::com::AdvisedSink events;
//   events.advise(explorer, outlook_events::ExplorerEvents_10::iid, [this](DISPID id, DISPPARAMS* params) {
//       if (id == outlook_events::ExplorerEvents_10::SelectionChange) on_selection_change();
//   });
//
// The callback sees the arguments as the source sent them (last argument first, as
// DISPPARAMS hold them; by-reference values may be written to). An exception that
// escapes the callback is stopped at the sink and reported to the source as a failure.
// Called on the thread that fires the events (for an STA source, its apartment's thread).
#pragma once

#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

#include <functional>

#include "kit/com/com_ptr.h"
#include "kit/com/object.h"

namespace kit::com {

class EventSink : public ObjectRoot<EventSink>, public IDispatch {
public:
    using Interfaces = InterfaceList<IDispatch>;
    using Handler = std::function<void(DISPID, DISPPARAMS*)>;

    EventSink(REFIID source, Handler handler) : source_(source), handler_(std::move(handler)) {}
    // ObjectRoot's hook: the source interface answers with IDispatch.
    HRESULT query_extra(REFIID riid, void** ppv);

    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override;

private:
    IID source_;
    Handler handler_;
};

// One advised sink; unadvised when the holder is destroyed, reset or advised again.
class AdvisedSink {
public:
    AdvisedSink() = default;
    AdvisedSink(AdvisedSink&&) noexcept;
    AdvisedSink& operator=(AdvisedSink&&) noexcept;
    AdvisedSink(const AdvisedSink&) = delete;
    AdvisedSink& operator=(const AdvisedSink&) = delete;
    ~AdvisedSink() { reset(); }

    // Advises a new sink for `source` on `object`; S_OK, or the failure of the look-up
    // of the connection point (E_NOINTERFACE, CONNECT_E_NOCONNECTION) or of the advise.
    HRESULT advise(IUnknown* object, REFIID source, EventSink::Handler handler);
    void reset();
    bool connected() const noexcept { return cookie_ != 0; }

private:
    ComPtr<IConnectionPoint> point_;
    DWORD cookie_ = 0;
};

}  // namespace kit::com
