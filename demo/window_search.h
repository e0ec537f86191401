// Finding the demo's windows as a user sees them: visible windows of this process, by the
// text they show.
#pragma once

#include <windows.h>

#include <string>

namespace demo {

// The window's text without its leading blanks.
std::wstring text_of(HWND window);

// The first visible window of this process showing `text`: a top-level window when `parent`
// is null, otherwise a child (at any depth) of `parent`. Null when there is none.
HWND find_by_text(HWND parent, const std::wstring& text);

}  // namespace demo
