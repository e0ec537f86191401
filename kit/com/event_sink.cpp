/*
 * Turns events that arrive through IDispatch::Invoke into calls of a handler, and manages the
 * connection that delivers them. advise finds the object's connection point for the source
 * interface, wraps the handler in a sink, and stores point and cookie only once Advise has
 * succeeded. reset ends that connection; the destructor, move assignment and advise all go through
 * it.
 */
#include "kit/com/event_sink.h"

#include <utility>

namespace kit::com {

// A connection point may ask the sink for the source interface itself. Events of a dispinterface
// arrive through IDispatch, so that pointer answers for it.
HRESULT EventSink::query_extra(REFIID riid, void** ppv) {
    if (!IsEqualIID(riid, source_)) return E_NOINTERFACE;
    return hand_out(static_cast<IDispatch*>(this), ppv);
}

STDMETHODIMP EventSink::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

STDMETHODIMP EventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
    // Keep the sink alive while its handler runs: a handler may unadvise it.
    ComPtr<IDispatch> self(static_cast<IDispatch*>(this));
    return guarded([&] {
        // Stands in for null params, so the handler can read cArgs without a check.
        DISPPARAMS none = {};
        handler_(id, params ? params : &none);
        return S_OK;
    });
}

// Zeroing the other holder's cookie keeps its destructor from ending the connection moved here.
AdvisedSink::AdvisedSink(AdvisedSink&& other) noexcept
    : point_(std::move(other.point_)), cookie_(std::exchange(other.cookie_, 0)) {}

AdvisedSink& AdvisedSink::operator=(AdvisedSink&& other) noexcept {
    if (this != &other) {
        reset();
        point_ = std::move(other.point_);
        cookie_ = std::exchange(other.cookie_, 0);
    }
    return *this;
}

HRESULT AdvisedSink::advise(IUnknown* object, REFIID source, EventSink::Handler handler) {
    // Comes before the checks, so a failed advise also leaves the holder disconnected.
    reset();
    if (!object) return E_POINTER;
    auto container = ComPtr<IUnknown>(object).try_query<IConnectionPointContainer>();
    if (!container) return E_NOINTERFACE;
    ComPtr<IConnectionPoint> point;
    HRESULT hr = container->FindConnectionPoint(source, point.put());
    if (FAILED(hr)) return hr;
    ComPtr<IDispatch> sink;
    hr = ComObject<EventSink>::create(IID_IDispatch, sink.put_void(), source, std::move(handler));
    if (FAILED(hr)) return hr;
    DWORD cookie = 0;
    hr = point->Advise(sink.get(), &cookie);
    if (FAILED(hr)) return hr;
    point_ = std::move(point);
    cookie_ = cookie;
    return S_OK;
}

void AdvisedSink::reset() {
    // Cleared before the unadvise, so a sink released by it that resets this holder
    // again finds nothing left to do.
    ComPtr<IConnectionPoint> point = std::move(point_);
    const DWORD cookie = std::exchange(cookie_, 0);
    if (point && cookie) point->Unadvise(cookie);
}

}  // namespace kit::com
