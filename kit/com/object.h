// Object base: reference counting and QueryInterface from an interface list, for
// objects that stand alone (ComObject) or inside an outer object (AggObject).
//
// A class names what it answers and leaves IUnknown to the wrappers:
//
//   class CThing : public kit::com::ObjectRoot<CThing>,
//                  public kit::com::Dispatch<IThing>,
//                  public ISupportErrorInfo {
//   public:
//       using Interfaces = kit::com::InterfaceList<IThing, ISupportErrorInfo>;
//       ...
//   };
//   ComPtr<IThing> t; kit::com::ComObject<CThing>::create(nullptr, __uuidof(IThing), t.put_void());
//
// IDispatch is answered by the first listed interface derived from it. A class may
// add `HRESULT query_extra(REFIID, void**)` for identities the list cannot express; it
// is asked only for what the list does not answer and, like QueryInterface itself, hands
// out a new reference (kit::com::hand_out does both, or return an inner object's
// QueryInterface). Reference counts are interlocked, so any apartment may hold references.
//
// Construction and destruction follow ATL's order: final_construct runs with one
// reference held, so handing `this` to a helper there is safe; a failed final_construct
// destroys the object without final_release; during final_release the count is parked
// high, so taking and dropping references to itself (unadvising, firing, handing `this`
// to a helper) never deletes the object twice.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <new>
#include <type_traits>
#include <utility>

#include "kit/com/guard.h"
#include "kit/com/module.h"

namespace kit::com {

template <class... I>
struct InterfaceList {};

// Writes p to an out-parameter with a new reference: query_extra's way to answer.
template <class I>
HRESULT hand_out(I* p, void** ppv) noexcept {
    *ppv = p;
    p->AddRef();
    return S_OK;
}

namespace detail {

template <class Derived, class I>
bool try_interface(Derived* self, REFIID riid, void** ppv) {
    if (IsEqualIID(riid, __uuidof(I))) {
        *ppv = static_cast<I*>(self);
        return true;
    }
    return false;
}

template <class Derived, class I>
bool try_dispatch(Derived* self, void** ppv) {
    if constexpr (std::is_base_of_v<IDispatch, I>) {
        *ppv = static_cast<IDispatch*>(static_cast<I*>(self));
        return true;
    } else {
        return false;
    }
}

template <class Derived, class First, class... Rest>
HRESULT query_list(Derived* self, REFIID riid, void** ppv, InterfaceList<First, Rest...>*) {
    if (IsEqualIID(riid, IID_IUnknown)) {
        *ppv = static_cast<IUnknown*>(static_cast<First*>(self));
        return S_OK;
    }
    if (try_interface<Derived, First>(self, riid, ppv) ||
        (try_interface<Derived, Rest>(self, riid, ppv) || ...))
        return S_OK;
    if (IsEqualIID(riid, IID_IDispatch) &&
        (try_dispatch<Derived, First>(self, ppv) || (try_dispatch<Derived, Rest>(self, ppv) || ...)))
        return S_OK;
    return E_NOINTERFACE;
}

template <class T, class = void>
struct has_query_extra : std::false_type {};
template <class T>
struct has_query_extra<T, std::void_t<decltype(std::declval<T&>().query_extra(IID_IUnknown, nullptr))>>
    : std::true_type {};

}  // namespace detail

// The counting and lookup that every COM class of the suite shares. Derived names its
// interfaces in `Interfaces`; the wrappers below supply the IUnknown methods.
template <class Derived>
class ObjectRoot {
public:
    ObjectRoot(const ObjectRoot&) = delete;
    ObjectRoot& operator=(const ObjectRoot&) = delete;

    // Hooks a class may redefine: final_construct runs after construction (a failure
    // destroys the object, without final_release, and is returned to the creator);
    // final_release runs before deletion.
    HRESULT final_construct() { return S_OK; }
    void final_release() {}

protected:
    ObjectRoot() { Module::lock(); }
    ~ObjectRoot() { Module::unlock(); }

public:
    // Non-delegating IUnknown, used by the wrappers.
    ULONG internal_add_ref() noexcept { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
    ULONG internal_release() noexcept { return static_cast<ULONG>(InterlockedDecrement(&refs_)); }
    HRESULT internal_query_interface(REFIID riid, void** ppv) noexcept {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        auto* self = static_cast<Derived*>(this);
        HRESULT hr = detail::query_list(self, riid, ppv, static_cast<typename Derived::Interfaces*>(nullptr));
        if (SUCCEEDED(hr)) {
            static_cast<IUnknown*>(*ppv)->AddRef();
            return hr;
        }
        if constexpr (detail::has_query_extra<Derived>::value) {
            hr = guarded([&] { return self->query_extra(riid, ppv); });
            if (FAILED(hr)) *ppv = nullptr;
        }
        return hr;
    }
    // Called when the count reached zero, before final_release: references the object
    // takes and drops on itself from now on never bring the count to zero again.
    void park_count_for_final_release() noexcept { refs_ = kParkedCount; }

protected:
    IUnknown* outer_ = nullptr;

private:
    static constexpr LONG kParkedCount = 1L << 28;
    LONG refs_ = 0;
};

namespace detail {

// Makes the object with new, its constructor's exceptions turned into HRESULTs, runs
// final_construct with one reference held, and hands the object out with that reference.
template <class Object, class Run, class... Args>
HRESULT construct(Object*& out, Run&& final_construct, Args&&... args) noexcept {
    out = nullptr;
    Object* obj = nullptr;
    HRESULT hr = guarded([&] {
        obj = new (std::nothrow) Object(std::forward<Args>(args)...);
        return S_OK;
    });
    if (FAILED(hr)) return hr;
    if (!obj) return E_OUTOFMEMORY;
    obj->AddRef();
    hr = guarded([&] { return final_construct(*obj); });
    if (FAILED(hr)) {
        delete obj;
        return hr;
    }
    out = obj;
    return S_OK;
}

}  // namespace detail

// A stand-alone object: the most derived class, whose IUnknown serves every interface.
template <class T>
class ComObject final : public T {
public:
    template <class... Args>
    explicit ComObject(Args&&... args) : T(std::forward<Args>(args)...) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override { return this->internal_query_interface(riid, ppv); }
    STDMETHODIMP_(ULONG) AddRef() override { return this->internal_add_ref(); }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG n = this->internal_release();
        if (n == 0) {
            this->park_count_for_final_release();
            this->final_release();
            delete this;
        }
        return n;
    }

    // Makes an object and asks it for riid. An object whose constructor throws or that
    // final_construct refuses is destroyed and its code returned.
    template <class... Args>
    static HRESULT create(REFIID riid, void** ppv, Args&&... args) noexcept {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        ComObject* obj = nullptr;
        HRESULT hr = create_instance(&obj, std::forward<Args>(args)...);
        if (FAILED(hr)) return hr;
        hr = obj->internal_query_interface(riid, ppv);
        obj->Release();
        return hr;
    }

    // Makes an object and returns it with one reference held by the caller's holder.
    template <class... Args>
    static HRESULT create_instance(ComObject** out, Args&&... args) noexcept {
        if (!out) return E_POINTER;
        return detail::construct(*out, [](ComObject& o) { return o.final_construct(); },
                                 std::forward<Args>(args)...);
    }
};

// The part of an aggregated object that the outer object sees through its interfaces:
// every IUnknown call goes to the outer object.
template <class T>
class ContainedObject final : public T {
public:
    explicit ContainedObject(IUnknown* outer) { this->outer_ = outer; }
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override { return this->outer_->QueryInterface(riid, ppv); }
    STDMETHODIMP_(ULONG) AddRef() override { return this->outer_->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return this->outer_->Release(); }
};

// An aggregated object: this inner unknown owns the object's lifetime and answers the
// outer object's queries; the contained part delegates to the outer object.
template <class T>
class AggObject final : public IUnknown {
public:
    explicit AggObject(IUnknown* outer) : contained_(outer) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown)) {
            *ppv = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        return contained_.internal_query_interface(riid, ppv);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return contained_.internal_add_ref(); }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG n = contained_.internal_release();
        if (n == 0) {
            contained_.park_count_for_final_release();
            contained_.final_release();
            delete this;
        }
        return n;
    }

    // Makes an aggregated object for outer; the caller must ask for IUnknown and gets
    // the inner unknown with one reference.
    static HRESULT create(IUnknown* outer, REFIID riid, void** ppv) noexcept {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (!IsEqualIID(riid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
        AggObject* obj = nullptr;
        HRESULT hr = detail::construct(obj, [](AggObject& o) { return o.contained_.final_construct(); }, outer);
        if (SUCCEEDED(hr)) *ppv = static_cast<IUnknown*>(obj);
        return hr;
    }

    T& object() noexcept { return contained_; }

private:
    ContainedObject<T> contained_;
};

}  // namespace kit::com
