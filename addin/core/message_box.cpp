/*
 * Shows a modal message box under the busy lock, if the lock hooks are set.
 */
#include "addin/core/message_box.h"

#include <windows.h>

#include "addin/core/product.h"
#include "addin/core/runtime_hooks.h"

namespace modMain {

int fncMsgBox(const std::wstring& text, unsigned style) {
    const auto& hooks = addin::runtime_hooks();
    const std::wstring title = std::wstring(addin::kProductTitle) + L" v." +
                               std::to_wstring(addin::kAddinVersion.major) + L".0." +
                               std::to_wstring(addin::kAddinVersion.revision);
    // The title is built before the lock is taken, so a failure there can't leave it held.
    if (hooks.lock_inc) hooks.lock_inc();
    const int pressed = MessageBoxW(GetActiveWindow(), text.c_str(), title.c_str(), style);
    if (hooks.lock_dec) hooks.lock_dec();
    return pressed;
}

}  // namespace modMain
