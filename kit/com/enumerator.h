// Enumerators (IEnumVARIANT, IEnumConnections, IEnumConnectionPoints) over a snapshot
// of items taken when the enumerator is made; clones share the snapshot. No member
// throws: copying an item out reports its failure as an HRESULT.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

#include <memory>
#include <vector>

#include "kit/com/com_ptr.h"
#include "kit/com/guard.h"
#include "kit/com/object.h"
#include "kit/com/variant.h"

namespace kit::com {

// Tells Enumerator how to hand one stored item to a caller. copy must give the caller a value it
// owns, and clear must undo a copy, because Next uses it to roll back. The primary template has no
// definition, so an unsupported combination does not compile.
template <class IEnum, class Out, class Stored>
struct EnumTraits;

template <>
struct EnumTraits<IEnumVARIANT, VARIANT, Variant> {
    static HRESULT copy(VARIANT* out, const Variant& item) {
        // VariantCopy clears its destination first, so the caller's possibly uninitialised memory
        // must become a valid empty VARIANT before it.
        VariantInit(out);
        return VariantCopy(out, const_cast<VARIANT*>(&item.get()));
    }
    static void clear(VARIANT* out) { VariantClear(out); }
};

// The sink reference is counted, so a sink that is unadvised after a snapshot was taken stays
// alive until that snapshot goes.
struct Connection {
    ComPtr<IUnknown> sink;
    DWORD cookie = 0;
};

template <>
struct EnumTraits<IEnumConnections, CONNECTDATA, Connection> {
    static HRESULT copy(CONNECTDATA* out, const Connection& item) {
        out->pUnk = item.sink.get();
        // This reference belongs to the caller; clear releases it if a later item in the same
        // batch fails.
        if (out->pUnk) out->pUnk->AddRef();
        out->dwCookie = item.cookie;
        return S_OK;
    }
    static void clear(CONNECTDATA* out) {
        if (out->pUnk) out->pUnk->Release();
        out->pUnk = nullptr;
    }
};

template <>
struct EnumTraits<IEnumConnectionPoints, IConnectionPoint*, ComPtr<IConnectionPoint>> {
    static HRESULT copy(IConnectionPoint** out, const ComPtr<IConnectionPoint>& item) {
        return item.copy_to(out);
    }
    static void clear(IConnectionPoint** out) {
        if (*out) (*out)->Release();
        *out = nullptr;
    }
};

// Callable from any thread, but one enumerator's position is not meant to be shared.
template <class IEnum, class Out, class Stored>
class Enumerator : public ObjectRoot<Enumerator<IEnum, Out, Stored>>, public IEnum {
    using Traits = EnumTraits<IEnum, Out, Stored>;

public:
    using Interfaces = InterfaceList<IEnum>;
    using Items = std::vector<Stored>;

    explicit Enumerator(std::shared_ptr<const Items> items, size_t position = 0)
        : items_(std::move(items)), position_(position) {}

    // Moves the items into the shared snapshot. The allocation can throw, so it runs inside
    // guarded and running out of memory comes back as E_OUTOFMEMORY.
    static HRESULT create(std::vector<Stored> items, IEnum** out) noexcept {
        if (!out) return E_POINTER;
        *out = nullptr;
        return guarded([&] {
            return ComObject<Enumerator>::create(__uuidof(IEnum), reinterpret_cast<void**>(out),
                                                 std::make_shared<const Items>(std::move(items)));
        });
    }

    // Copies up to count items from the current position and returns S_FALSE when fewer were left:
    // with 3 items at position 2, Next(2) yields one item, sets *fetched to 1 and returns S_FALSE.
    // fetched may be null only when count is at most 1.
    STDMETHODIMP Next(ULONG count, Out* out, ULONG* fetched) override {
        if (!out || (count > 1 && !fetched)) return E_POINTER;
        ULONG n = 0;
        while (n < count && position_ < items_->size()) {
            HRESULT hr = Traits::copy(&out[n], (*items_)[position_]);
            if (FAILED(hr)) {
                // A caller that sees a failure will not release anything, so the copies already
                // made are released here.
                for (ULONG i = 0; i < n; ++i) Traits::clear(&out[i]);
                if (fetched) *fetched = 0;
                return hr;
            }
            ++n;
            ++position_;
        }
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG count) override {
        // position_ never passes the size, so this cannot wrap. With 5 items at position 3,
        // Skip(2) and Skip(4) both stop at 5, but only the second returns S_FALSE.
        size_t left = items_->size() - position_;
        position_ += count < left ? count : left;
        return count <= left ? S_OK : S_FALSE;
    }
    STDMETHODIMP Reset() override {
        position_ = 0;
        return S_OK;
    }
    // The clone starts at the current position and then moves independently.
    STDMETHODIMP Clone(IEnum** out) override {
        if (!out) return E_POINTER;
        return ComObject<Enumerator>::create(__uuidof(IEnum), reinterpret_cast<void**>(out), items_, position_);
    }

private:
    // Const, so clones can share it without a lock.
    std::shared_ptr<const Items> items_;
    size_t position_;
};

using VariantEnumerator = Enumerator<IEnumVARIANT, VARIANT, Variant>;
using ConnectionEnumerator = Enumerator<IEnumConnections, CONNECTDATA, Connection>;
using ConnectionPointEnumerator = Enumerator<IEnumConnectionPoints, IConnectionPoint*, ComPtr<IConnectionPoint>>;

// `_NewEnum` of a collection: an IEnumVARIANT over the items as they are now.
inline HRESULT new_variant_enum(std::vector<Variant> items, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    IEnumVARIANT* e = nullptr;
    HRESULT hr = VariantEnumerator::create(std::move(items), &e);
    *out = e;
    return hr;
}

}  // namespace kit::com
