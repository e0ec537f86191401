/*
 * Makes a tip window that has no tool registered and is switched off, so the caller must add its
 * tool and send TTM_ACTIVATE with TRUE before it can show.
 */
#include "contactsx/widgets/tool_tip.h"

#include <commctrl.h>

namespace Controls {

HWND create_tool_tip(HWND owner, HINSTANCE resources, int max_width) {
    HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, resources,
                               nullptr);
    if (!tip) return nullptr;
    SendMessageW(tip, TTM_ACTIVATE, FALSE, 0);
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, max_width);
    return tip;
}

}  // namespace Controls
