// The tool tip of one of the contacts control's own buttons: a topmost tip window owned by
// the button, inactive until the button gives it a text.
#pragma once

#include <windows.h>

namespace Controls {

// The tip window for `owner`, at most `max_width` pixels wide; null when it cannot be made.
// It goes with its owner.
HWND create_tool_tip(HWND owner, HINSTANCE resources, int max_width);

}  // namespace Controls
