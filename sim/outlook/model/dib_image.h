// Device-independent bitmaps as the clipboard holds them (CF_DIB and the toolbar face
// and mask formats): a BITMAPINFOHEADER, its colour table and the pixel rows, read into
// plain pixels. Every size and offset is checked against the block. Pure logic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace sim::outlook {

struct DibImage {
    int width = 0, height = 0;
    // 0x00RRGGBB, row by row from the top.
    std::vector<std::uint32_t> pixels;
};

// Uncompressed 1, 4, 8, 24 and 32 bits a pixel (and 32 with the standard bit fields),
// bottom-up or top-down; nothing for anything else or a block too short.
std::optional<DibImage> decode_dib(const std::uint8_t* data, std::size_t size);

}  // namespace sim::outlook
