// Conversions between pixels and the HIMETRIC units (0.01 mm) OLE uses for extents, and
// between pixels and twips (1/1440 inch), at the screen's resolution.
#pragma once

#include <windows.h>

namespace kit::controls {

inline constexpr int kHimetricPerInch = 2540;
inline constexpr int kTwipsPerInch = 1440;

// Logical pixels per inch of the screen, across (x) and down (y).
int screen_dpi_x();
int screen_dpi_y();

inline long pixels_to_himetric(long pixels, int dpi) { return MulDiv(pixels, kHimetricPerInch, dpi); }
inline long himetric_to_pixels(long himetric, int dpi) { return MulDiv(himetric, dpi, kHimetricPerInch); }

SIZEL pixels_to_himetric(SIZE pixels);
SIZE himetric_to_pixels(SIZEL himetric);

}  // namespace kit::controls
