/*
 * Reads the screen's resolution on each call and uses it to convert sizes, with separate values
 * across and down.
 */
#include "kit/controls/ole_units.h"

namespace kit::controls {
namespace {

int screen_caps(int index) {
    HDC screen = GetDC(nullptr);
    // Without a screen DC, or with a result of zero or less, 96 is used, which keeps the divisor
    // in pixels_to_himetric from being zero.
    const int value = screen ? GetDeviceCaps(screen, index) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return value > 0 ? value : 96;
}

}  // namespace

int screen_dpi_x() { return screen_caps(LOGPIXELSX); }
int screen_dpi_y() { return screen_caps(LOGPIXELSY); }

SIZEL pixels_to_himetric(SIZE pixels) {
    return {pixels_to_himetric(pixels.cx, screen_dpi_x()), pixels_to_himetric(pixels.cy, screen_dpi_y())};
}

SIZE himetric_to_pixels(SIZEL himetric) {
    return {himetric_to_pixels(himetric.cx, screen_dpi_x()), himetric_to_pixels(himetric.cy, screen_dpi_y())};
}

}  // namespace kit::controls
