// The pages' stand-ins for artwork that comes with the product's pictures: a button of a
// colour on a background, with a text in white.
// Threads: any (GDI objects of the calling process).
#pragma once

#include <windows.h>

#include <string>

#include "kit/win/gdi.h"

namespace dlgsettings {

struct ButtonArt {
    int width = 0, height = 0;  // pixels
    COLORREF back = RGB(255, 255, 255);
    COLORREF button = RGB(0x31, 0x6A, 0xC5);
    int inset = 0;   // pixels of background around the button
    int corner = 0;  // the rounding of its corners
    std::wstring text;
};

kit::win::UniqueBitmap placeholder_art(const ButtonArt& art);

}  // namespace dlgsettings
