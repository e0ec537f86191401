/*
 * Converts between twips and pixels, asking the screen for its resolution at each call.
 */
#include "kit/forms/twips.h"

namespace kit::forms {

int screen_dpi(bool horizontal) {
    HDC screen = GetDC(nullptr);
    // Without a screen device context, or with a useless answer from it, 96 is assumed, which also
    // keeps the divisor in pixels_to_twips above zero.
    const int dpi = screen ? GetDeviceCaps(screen, horizontal ? LOGPIXELSX : LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

// MulDiv rounds to the nearest pixel and multiplies in 64 bits.
long twips_to_pixels(long twips, bool horizontal) { return MulDiv(twips, screen_dpi(horizontal), 1440); }

long pixels_to_twips(long pixels, bool horizontal) { return MulDiv(pixels, 1440, screen_dpi(horizontal)); }

RECT twips_rect(long left, long top, long width, long height) {
    const long x = twips_to_pixels(left, true);
    const long y = twips_to_pixels(top, false);
    return RECT{x, y, x + twips_to_pixels(width, true), y + twips_to_pixels(height, false)};
}

}  // namespace kit::forms
