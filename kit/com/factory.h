// Class factories: the ordinary one, and the one that makes a single object per process.
// Factories live as long as the module; their reference counts do not keep it loaded,
// LockServer does.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <mutex>

#include "kit/com/com_ptr.h"
#include "kit/com/guard.h"
#include "kit/com/object.h"

namespace kit::com {

class FactoryBase : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
            *ppv = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP LockServer(BOOL lock) override {
        lock ? Module::lock() : Module::unlock();
        return S_OK;
    }
};

// Makes a new T for every request; with Aggregatable, T may be the inner object of
// an outer one, else an outer object is refused with CLASS_E_NOAGGREGATION.
template <class T, bool Aggregatable = false>
class ClassFactory final : public FactoryBase {
public:
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        return guarded([&] {
            if (outer) {
                if constexpr (Aggregatable) return AggObject<T>::create(outer, riid, ppv);
                return CLASS_E_NOAGGREGATION;
            }
            return ComObject<T>::create(riid, ppv);
        });
    }
    static IClassFactory* get() {
        static ClassFactory factory;
        return &factory;
    }
};

// Makes one T, the first time it is asked (under a lock, so callers on two threads get
// the same object), and hands that object to every later request. A failure to make it
// is remembered and returned to every later request.
//
// The object lives in the apartment of its first caller and is handed out through the
// global interface table: a caller in that apartment gets the object itself, a caller in
// another apartment a proxy, as COM requires for an Apartment-model class. That first
// apartment must outlive the object's users (in the suite it is the host's UI thread).
// The object is never released, so the server is never unloaded once it was made
// (DllCanUnloadNow answers S_FALSE for the life of the process).
template <class T>
class SingletonFactory final : public FactoryBase {
public:
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        return guarded([&] {
            ComPtr<IGlobalInterfaceTable> table;
            HRESULT hr = CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_IGlobalInterfaceTable, table.put_void());
            if (FAILED(hr)) return hr;
            DWORD cookie = 0;
            {
                std::lock_guard<std::mutex> guard(mutex_);
                if (!tried_) {
                    tried_ = true;
                    made_ = make(table.get());
                }
                if (FAILED(made_)) return made_;
                cookie = cookie_;
            }
            return table->GetInterfaceFromGlobal(cookie, riid, ppv);
        });
    }
    static SingletonFactory* get() {
        static SingletonFactory factory;
        return &factory;
    }

private:
    HRESULT make(IGlobalInterfaceTable* table) {
        ComPtr<IUnknown> object;
        HRESULT hr = ComObject<T>::create(IID_IUnknown, object.put_void());
        if (FAILED(hr)) return hr;
        // The table keeps the object's one reference for the life of the process: revoking
        // it while the module unloads (under the loader lock, possibly after COM has shut
        // down) is not safe.
        return table->RegisterInterfaceInGlobal(object.get(), IID_IUnknown, &cookie_);
    }

    std::mutex mutex_;
    bool tried_ = false;
    HRESULT made_ = E_UNEXPECTED;
    DWORD cookie_ = 0;
};

}  // namespace kit::com
