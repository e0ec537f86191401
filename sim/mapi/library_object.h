// The base of the library's COM objects: late-bound IDispatch over a dispinterface of this
// module's type library (its name is the type name a caller reads), failures with a
// description, and the conversions and collection members the objects share.
//
// Every object of the library lives in the host's single-threaded apartment and is called
// on its user-interface thread only.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kit/com/com_ptr.h"
#include "kit/com/late_bound.h"
#include "kit/com/object.h"
#include "kit/com/variant.h"
#include "sim/outlook/model/value.h"

namespace sim::mapi {

using kit::com::ComPtr;
using kit::com::DispatchCall;
using kit::com::Variant;

// The code of look-ups that find nothing and of objects that are gone.
constexpr HRESULT kNotFound = static_cast<HRESULT>(0x8004010F);  // MAPI_E_NOT_FOUND
constexpr HRESULT kNoAccess = static_cast<HRESULT>(0x80040111);  // MAPI_E_LOGON_FAILED: no host store

class LibraryObject : public kit::com::LateBoundDispatch {
public:
    IDispatch* dispatch() noexcept { return this; }

protected:
    explicit LibraryObject(REFIID shape) : LateBoundDispatch(kit::com::DispatchShape::of(shape)) {}

    // Reports a failure with a description the caller sees in its EXCEPINFO.
    HRESULT fail(HRESULT hr, const std::wstring& text) const;
};

// Makes a library object; the holder owns its one reference.
template <class T, class... Args>
ComPtr<T> make_library_object(Args&&... args) {
    kit::com::ComObject<T>* raw = nullptr;
    if (FAILED(kit::com::ComObject<T>::create_instance(&raw, std::forward<Args>(args)...))) return nullptr;
    return ComPtr<T>::adopt(raw);
}

// A store value as a caller receives it (an empty value is VT_EMPTY).
Variant value_variant(const sim::outlook::Value& value);
inline Variant object_variant(IDispatch* object) { return Variant(object); }

// `_NewEnum` over `count` elements that `element` makes one by one as the caller walks, as
// the library's tables give their rows; `element` must own what it reads.
HRESULT lazy_enum(size_t count, std::function<ComPtr<IDispatch>(size_t)> element, Variant& result);

// Answers Count, Item and _NewEnum over `count` elements made by `element`; Item counts
// from 1, as every collection of the library does. `handled` tells whether the member was
// one of these.
HRESULT collection_member(DispatchCall& call, Variant& result, size_t count,
                          const std::function<ComPtr<IDispatch>(size_t)>& element, bool& handled);

}  // namespace sim::mapi
