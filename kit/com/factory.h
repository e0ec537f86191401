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
template <class T>
class SingletonFactory final : public FactoryBase {
public:
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        return guarded([&] {
            ComPtr<IUnknown> object;
            HRESULT made;
            {
                std::lock_guard<std::mutex> guard(mutex_);
                if (!tried_) {
                    tried_ = true;
                    made_ = ComObject<T>::create(IID_IUnknown, object_.put_void());
                }
                made = made_;
                object = object_;
            }
            if (FAILED(made)) return made;
            return object->QueryInterface(riid, ppv);
        });
    }
    static SingletonFactory* get() {
        static SingletonFactory factory;
        return &factory;
    }
    // The object outlives the factory: releasing it while the module unloads (under the
    // loader lock, possibly after COM has shut down) is not safe, and the process ends.
    ~SingletonFactory() { (void)object_.detach(); }

private:
    std::mutex mutex_;
    bool tried_ = false;
    HRESULT made_ = E_UNEXPECTED;
    // Kept for the life of the module: the one object of the process.
    ComPtr<IUnknown> object_;
};

}  // namespace kit::com
