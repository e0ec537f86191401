// The task pane's own pictures: the eight 16 x 16 status icons (as icon picture objects,
// a new one each time), the banner and the logo, the drop-down arrow, and the drawing of
// a picture object into a rectangle.
//
// Any thread; the picture objects belong to the caller's apartment.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include "kit/com/com_ptr.h"
#include "kit/win/gdi.h"

namespace addin::taskpane {

inline constexpr int kStatusIconCount = 8;

// The colour a status icon of a 1-based index is drawn in.
COLORREF status_colour(int index);

// A new icon picture of a 1-based status index (1 to 8); null for another index.
kit::com::ComPtr<IPictureDisp> status_icon(int index);

// Draws a picture object (bitmap or icon) into the rectangle, scaled to it; nothing for
// none.
void draw_picture(HDC dc, IPictureDisp* picture, const RECT& rect);

// The pane's font: Tahoma of a pixel height (11 is 8.25 points at 96 dpi), the Cyrillic
// character set of its captions.
kit::win::UniqueFont tahoma(int pixel_height, int weight = FW_NORMAL);

void draw_banner(HDC dc, const RECT& rect);
void draw_logo(HDC dc, const RECT& rect);
// The drop-down arrow centred in the rectangle.
void draw_arrow(HDC dc, const RECT& rect);

}  // namespace addin::taskpane
