/*
 * Does the pixel arithmetic for button faces: scale_pixels() resizes a block of pixels, and
 * compose_face() merges a picture and its mask into colours and transparency flags.
 */
#include "sim/outlook/host/face_pixels.h"

namespace sim::outlook::host {

Pixels scale_pixels(int source_width, int source_height, const Pixels& source, int width, int height) {
    Pixels scaled(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    // A source shorter than its stated size is not read at all; the result stays all zeros.
    if (source_width < 1 || source_height < 1 || source.size() < static_cast<size_t>(source_width) * source_height)
        return scaled;
    for (int y = 0; y < height; ++y) {
        // Integer division rounds down: from 16 rows to 24, row 10 reads source row 10 * 16 / 24 =
        // 6.
        const size_t from_y = static_cast<size_t>(y) * source_height / height;
        for (int x = 0; x < width; ++x) {
            const size_t from_x = static_cast<size_t>(x) * source_width / width;
            scaled[static_cast<size_t>(y) * width + x] = source[from_y * source_width + from_x];
        }
    }
    return scaled;
}

Face compose_face(int width, int height, const Pixels& picture, const std::optional<Pixels>& mask) {
    Face face;
    face.width = width;
    face.height = height;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    face.argb.resize(count);
    face.transparent.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // Pixels beyond the end of a short mask count as opaque, and beyond a short picture as
        // black.
        const bool clear = mask && i < mask->size() && ((*mask)[i] & 0xFFFFFFu) == 0xFFFFFFu;
        face.transparent[i] = clear;
        const std::uint32_t colour = i < picture.size() ? picture[i] & 0xFFFFFFu : 0;
        face.argb[i] = clear ? 0 : (0xFF000000u | colour);
    }
    return face;
}

}  // namespace sim::outlook::host
