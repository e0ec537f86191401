// The exception barrier of the component's COM methods: an exception must never leave a
// COM call, because the host (Outlook) ends the process when one crosses its frames.
// Running out of memory becomes E_OUTOFMEMORY, anything else E_UNEXPECTED.
// Callable on any thread.
#pragma once

#include <windows.h>

#include <new>
#include <utility>

namespace tec {

template <class Body>
HRESULT guarded(Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

}  // namespace tec
