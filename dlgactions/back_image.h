// The background picture of a window of this library: a child window at the bottom of the
// z-order that paints its picture stretched over its whole area, below the window's other
// controls (it clips them out), and lets the mouse through to the window beneath it. The
// window owns its picture and deletes it with itself.
//
// Threads: the thread of the window it is made on.
#pragma once

#include <windows.h>

#include "kit/win/gdi.h"

namespace dlgactions {

// The colours of the background's top and bottom rows.
constexpr COLORREF kBackPictureTop = RGB(232, 241, 252), kBackPictureBottom = RGB(176, 204, 238);
constexpr wchar_t kBackImageClass[] = L"TolvoActionsBackImage";

// The library's background: a soft blue shading from top to bottom, made in memory.
kit::win::UniqueBitmap make_back_picture();

// A child of parent showing the picture stretched over rect (client pixels of the
// parent); null when it cannot be made (the picture is deleted then).
HWND create_back_image(HWND parent, const RECT& rect, kit::win::UniqueBitmap picture);

}  // namespace dlgactions
