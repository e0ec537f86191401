// TXHolderImpl: a weak back-reference to one holdee (the main object or a contact). It
// keeps a plain pointer that does not keep the holdee alive, and forwards a request for
// the held interface to the holdee while it lives; once the holdee has said it is gone,
// that request fails with E_NOINTERFACE.
//
// Threads: any. The lock makes SetHoldee, OnHoldeeGone, OnHoldeeAlive and the forwarded
// QueryInterface atomic with respect to each other.
#pragma once

#include <mutex>

#include "TolvoEmailComponent.h"
#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"
#include "kit/win/handle.h"

namespace tec {

template <class Held>
class TXHolderImpl : public kit::com::ObjectRoot<TXHolderImpl<Held>>, public kit::com::Dispatch<IXHolder> {
public:
    using Interfaces = kit::com::InterfaceList<IXHolder>;

    // Makes an empty holder.
    static HRESULT create(kit::com::ComPtr<IXHolder>& out) {
        return kit::com::ComObject<TXHolderImpl>::create(IID_IXHolder, out.put_void());
    }

    STDMETHODIMP SetHoldee(IUnknown* pHoldee) override {
        kit::com::ComPtr<IXHolder> self(this);
        std::lock_guard<kit::win::CriticalSection> guard(lock_);
        if (held_) {
            kit::com::ComPtr<IXHoldee> old;
            if (FAILED(held_->QueryInterface(IID_IXHoldee, old.put_void())) || FAILED(old->RemoveHolder(this)))
                return E_FAIL;
            held_ = nullptr;
        }
        if (pHoldee) {
            kit::com::ComPtr<IXHoldee> holdee;
            if (FAILED(pHoldee->QueryInterface(IID_IXHoldee, holdee.put_void()))) return E_INVALIDARG;
            HRESULT hr = holdee->AddHolder(this);
            if (FAILED(hr)) return hr;
            held_ = pHoldee;
        }
        return S_OK;
    }
    STDMETHODIMP OnHoldeeGone() override {
        std::lock_guard<kit::win::CriticalSection> guard(lock_);
        if (!held_) return S_FALSE;
        held_ = nullptr;
        return S_OK;
    }
    STDMETHODIMP OnHoldeeAlive(IUnknown* pHoldee) override {
        std::lock_guard<kit::win::CriticalSection> guard(lock_);
        if (held_) return E_FAIL;
        held_ = pHoldee;
        return S_OK;
    }

    // The held interface, forwarded to the holdee while it lives.
    HRESULT query_extra(REFIID riid, void** ppv) {
        if (!IsEqualIID(riid, __uuidof(Held))) return E_NOINTERFACE;
        std::lock_guard<kit::win::CriticalSection> guard(lock_);
        if (!held_) return E_NOINTERFACE;
        return held_->QueryInterface(riid, ppv);
    }

private:
    kit::win::CriticalSection lock_;
    IUnknown* held_ = nullptr;  // not counted
};

// The main object reached through a holder: empty once the main object is gone. Keep the
// result no longer than the call needs, or it keeps the main object alive.
kit::com::ComPtr<ITEC> held_tec(IUnknown* holder);

// A holder given as a TEC or Parent property: null, or an object that answers IXHolder.
HRESULT check_holder(IDispatch* object, kit::com::ComPtr<IDispatch>& kept);

}  // namespace tec
