// The guard of every entry point that Outlook calls on the add-in (connection, start-up,
// shutdown, events, clicks, timers): whatever goes wrong inside goes to the central error
// handler under the entry's qualified name, and Outlook gets S_OK, so no exception or
// failure of the add-in reaches Outlook, which disables add-ins that fail it.
//
//   STDMETHODIMP CTolvoForOutlook::OnStartupComplete(SAFEARRAY**) {
//       return addin::host_entry(L"TolvoForOutlook::OnStartupComplete", [&] { modMain::Main(); });
//   }
//
// The kit's exception barrier stays the outermost frame, as at every COM boundary.
//
// Outlook's user-interface thread.
#pragma once

#include <windows.h>

#include "kit/com/guard.h"
#include "shared/runtime/guard.h"

namespace addin {

template <class F>
HRESULT host_entry(const wchar_t* procedure, F&& body) noexcept {
    return kit::com::guarded([&] {
        shared::guarded(procedure, std::forward<F>(body));
        return S_OK;
    });
}

}  // namespace addin
