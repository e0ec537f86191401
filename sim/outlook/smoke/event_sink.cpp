/*
 * Receives events from a connection point and passes them to a callback. Advised::advise finds the
 * point on an object, creates a CEventSink around the handler and stores the point with its
 * cookie; from then on the source calls Invoke until reset unadvises. A holder has at most one
 * live connection, and moving it hands that connection over.
 */
#include "sim/outlook/smoke/event_sink.h"

#include <utility>

namespace sim::outlook::smoke {

// A source asks its sink for the event interface during Advise; a dispinterface is called through
// IDispatch, so that pointer answers for it.
HRESULT CEventSink::query_extra(REFIID riid, void** ppv) {
    if (IsEqualIID(riid, source_)) {
        *ppv = static_cast<IDispatch*>(this);
        return S_OK;
    }
    return E_NOINTERFACE;
}

STDMETHODIMP CEventSink::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

STDMETHODIMP CEventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CEventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
    // Keep the sink alive while its handler runs: a handler may unadvise it.
    kit::com::ComPtr<IDispatch> self(static_cast<IDispatch*>(this));
    handler_(id, params);
    return S_OK;
}

// The other holder's cookie becomes 0, so its destructor does not unadvise the connection now held
// here.
Advised::Advised(Advised&& other) noexcept
    : point_(std::move(other.point_)), cookie_(std::exchange(other.cookie_, 0)) {}

Advised& Advised::operator=(Advised&& other) noexcept {
    if (this != &other) {
        reset();
        point_ = std::move(other.point_);
        cookie_ = std::exchange(other.cookie_, 0);
    }
    return *this;
}

HRESULT Advised::advise(IUnknown* object, REFIID source, CEventSink::Handler handler) {
    reset();
    if (!object) return E_POINTER;
    auto container = kit::com::ComPtr<IUnknown>(object).try_query<IConnectionPointContainer>();
    if (!container) return E_NOINTERFACE;
    kit::com::ComPtr<IConnectionPoint> point;
    HRESULT hr = container->FindConnectionPoint(source, point.put());
    if (FAILED(hr)) return hr;
    kit::com::ComPtr<IDispatch> sink;
    hr = kit::com::ComObject<CEventSink>::create(IID_IDispatch, sink.put_void(), source, std::move(handler));
    if (FAILED(hr)) return hr;
    DWORD cookie = 0;
    hr = point->Advise(sink.get(), &cookie);
    if (FAILED(hr)) return hr;
    // Stored only after Advise succeeded, so a failed call leaves the holder empty.
    point_ = std::move(point);
    cookie_ = cookie;
    return S_OK;
}

void Advised::reset() {
    if (point_ && cookie_) point_->Unadvise(cookie_);
    point_ = nullptr;
    cookie_ = 0;
}

}  // namespace sim::outlook::smoke
