// A button face as the toolbar's image list takes it, from the pixels of the button's
// Picture and Mask as Office reads them: a white mask pixel is transparent, any other
// is opaque; without a mask the whole face is opaque. Pure logic.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace sim::outlook::host {

// 0x00RRGGBB pixels, row by row from the top.
using Pixels = std::vector<std::uint32_t>;

struct Face {
    int width = 0, height = 0;
    // 0xAARRGGBB: opaque pixels keep their colour with alpha 0xFF, transparent ones are 0.
    Pixels argb;
    // One flag a pixel, true where transparent (the image list's mask).
    std::vector<bool> transparent;
};

// The pixels resized to width x height, each taken from the nearest source pixel.
Pixels scale_pixels(int source_width, int source_height, const Pixels& source, int width, int height);

Face compose_face(int width, int height, const Pixels& picture, const std::optional<Pixels>& mask);

}  // namespace sim::outlook::host
