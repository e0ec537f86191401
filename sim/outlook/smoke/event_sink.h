// An event sink for one outgoing dispinterface: it answers QueryInterface for that
// interface and IDispatch and hands every Invoke to a callback; and the advise of such
// a sink on an object's connection point, undone when the holder goes.
//
// Called on the thread that fires the events (the host's UI thread).
#pragma once

#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

#include <functional>

#include "kit/com/com_ptr.h"
#include "kit/com/object.h"

namespace sim::outlook::smoke {

class CEventSink : public kit::com::ObjectRoot<CEventSink>, public IDispatch {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;
    using Handler = std::function<void(DISPID, DISPPARAMS*)>;

    CEventSink(REFIID source, Handler handler) : source_(source), handler_(std::move(handler)) {}
    HRESULT query_extra(REFIID riid, void** ppv);

    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override;

private:
    IID source_;
    Handler handler_;
};

// One advised sink; unadvised when the holder is destroyed or reset.
class Advised {
public:
    Advised() = default;
    Advised(Advised&&) noexcept;
    Advised& operator=(Advised&&) noexcept;
    ~Advised() { reset(); }

    // Advises a new sink for `source` on `object`; the code of the failure otherwise.
    HRESULT advise(IUnknown* object, REFIID source, CEventSink::Handler handler);
    void reset();

private:
    kit::com::ComPtr<IConnectionPoint> point_;
    DWORD cookie_ = 0;
};

}  // namespace sim::outlook::smoke
