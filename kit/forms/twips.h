// Twips, the unit forms are laid out in: 1440 to the inch, turned into pixels at the
// screen's real resolution (96 dots per inch gives 15 twips a pixel).
// Any thread.
#pragma once

#include <windows.h>

namespace kit::forms {

// Pixels of the screen per inch, across (horizontal) or down.
int screen_dpi(bool horizontal);
long twips_to_pixels(long twips, bool horizontal);
long pixels_to_twips(long pixels, bool horizontal);
// A rectangle given as left, top, width, height in twips, in pixels.
RECT twips_rect(long left, long top, long width, long height);

}  // namespace kit::forms
