// The exception barrier of every COM method: an exception must never leave a COM call,
// because the host (Outlook) ends the process when one crosses its frames.
//
// The kit's own entry points (factories, dispatch, late-bound dispatch, connection points,
// enumerators) are guarded already. A class guards its own methods in one line:
//
//   STDMETHODIMP CThing::Rename(BSTR name) {
//       return kit::com::guarded([&] { return rename(kit::com::to_wstring(name)); });
//   }
//
// Callable on any thread.
#pragma once

#include <windows.h>

#include <new>
#include <utility>

namespace kit::com {

// The HRESULT of the exception being handled; call only inside a catch block.
// Running out of memory is E_OUTOFMEMORY, anything else E_UNEXPECTED.
inline HRESULT hresult_from_caught_exception() noexcept {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

// Runs body (which returns an HRESULT) and turns any exception it throws into one.
template <class Body>
HRESULT guarded(Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return hresult_from_caught_exception();
    }
}

}  // namespace kit::com
