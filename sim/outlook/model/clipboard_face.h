// The face and mask a button's PasteFace takes from the clipboard: the formats
// "Toolbar Button Face" (or, without it, a plain device-independent bitmap) and
// "Toolbar Button Mask". Called on the UI thread.
#pragma once

#include <optional>

#include "sim/outlook/model/dib_image.h"

namespace sim::outlook {

struct PastedFace {
    DibImage face;
    // White pixels are transparent; without a mask the face is opaque.
    std::optional<DibImage> mask;
};

// Nothing when the clipboard cannot be opened or holds no readable face.
std::optional<PastedFace> read_clipboard_face();

}  // namespace sim::outlook
