// Owning holder of one COM interface pointer.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <utility>

namespace kit::com {

template <class T>
class ComPtr {
public:
    ComPtr() noexcept = default;
    ComPtr(std::nullptr_t) noexcept {}
    // Takes a new reference to p (p stays owned by the caller).
    explicit ComPtr(T* p) noexcept : p_(p) { add_ref(); }
    ComPtr(const ComPtr& other) noexcept : p_(other.p_) { add_ref(); }
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ~ComPtr() { reset(); }

    ComPtr& operator=(const ComPtr& other) noexcept {
        ComPtr(other).swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept {
        ComPtr(std::move(other)).swap(*this);
        return *this;
    }
    ComPtr& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }

    // Adopts a pointer whose reference the caller hands over.
    static ComPtr adopt(T* p) noexcept {
        ComPtr r;
        r.p_ = p;
        return r;
    }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

    // For out parameters: releases what is held and hands out the slot.
    T** put() noexcept {
        reset();
        return &p_;
    }
    void** put_void() noexcept { return reinterpret_cast<void**>(put()); }

    void reset() noexcept {
        if (T* p = std::exchange(p_, nullptr)) p->Release();
    }
    // Gives up ownership without releasing.
    [[nodiscard]] T* detach() noexcept { return std::exchange(p_, nullptr); }
    void swap(ComPtr& other) noexcept { std::swap(p_, other.p_); }

    // Hands a new reference to an out parameter.
    HRESULT copy_to(T** out) const noexcept {
        if (!out) return E_POINTER;
        *out = p_;
        add_ref();
        return S_OK;
    }

    // QueryInterface that reports its result code.
    template <class U>
    HRESULT query(ComPtr<U>& out) const noexcept {
        if (!p_) return E_POINTER;
        return p_->QueryInterface(__uuidof(U), out.put_void());
    }
    // QueryInterface that gives an empty holder when the interface is not there.
    template <class U>
    ComPtr<U> try_query() const noexcept {
        ComPtr<U> r;
        if (p_) p_->QueryInterface(__uuidof(U), r.put_void());
        return r;
    }

    friend bool operator==(const ComPtr& a, const ComPtr& b) noexcept { return a.p_ == b.p_; }
    friend bool operator!=(const ComPtr& a, const ComPtr& b) noexcept { return a.p_ != b.p_; }

private:
    void add_ref() const noexcept {
        if (p_) p_->AddRef();
    }
    T* p_ = nullptr;
};

// Creates an object by class ID or ProgID text.
template <class T>
HRESULT create_instance(REFCLSID clsid, ComPtr<T>& out, DWORD context = CLSCTX_INPROC_SERVER) {
    return CoCreateInstance(clsid, nullptr, context, __uuidof(T), out.put_void());
}
template <class T>
HRESULT create_instance(const wchar_t* prog_id, ComPtr<T>& out, DWORD context = CLSCTX_INPROC_SERVER) {
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(prog_id, &clsid);
    if (FAILED(hr)) return hr;
    return create_instance(clsid, out, context);
}

}  // namespace kit::com
