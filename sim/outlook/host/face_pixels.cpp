#include "sim/outlook/host/face_pixels.h"

namespace sim::outlook::host {

Face compose_face(int width, int height, const Pixels& picture, const std::optional<Pixels>& mask) {
    Face face;
    face.width = width;
    face.height = height;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    face.argb.resize(count);
    face.transparent.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const bool clear = mask && i < mask->size() && ((*mask)[i] & 0xFFFFFFu) == 0xFFFFFFu;
        face.transparent[i] = clear;
        const std::uint32_t colour = i < picture.size() ? picture[i] & 0xFFFFFFu : 0;
        face.argb[i] = clear ? 0 : (0xFF000000u | colour);
    }
    return face;
}

}  // namespace sim::outlook::host
