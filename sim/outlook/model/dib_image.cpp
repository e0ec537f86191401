/*
 * Turns a bitmap block into top-first 0x00RRGGBB pixels. The header is read and vetted first; an
 * offset then moves past the header, any bit field masks and any colour table, and the rows are
 * measured against the bytes left before a pixel is read. A block that fails a check gives
 * nothing, not a partial image.
 */
#include "sim/outlook/model/dib_image.h"

namespace sim::outlook {

namespace {

constexpr std::uint32_t kHeaderSize = 40;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::int32_t kLargestSide = 30000;

// Built byte by byte, so the block may start at any alignment.
std::uint32_t read32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

std::optional<DibImage> decode_dib(const std::uint8_t* data, std::size_t size) {
    if (!data || size < kHeaderSize) return std::nullopt;
    const std::uint32_t header_size = read32(data);
    const auto width = static_cast<std::int32_t>(read32(data + 4));
    const auto raw_height = static_cast<std::int32_t>(read32(data + 8));
    const std::uint16_t bits = read16(data + 14);
    const std::uint32_t compression = read32(data + 16);
    std::uint32_t colours_used = read32(data + 32);
    // Later code subtracts the offset from size without a sign, so the header must not reach past
    // the block. Longer headers are accepted and skipped whole.
    if (header_size < kHeaderSize || header_size > size) return std::nullopt;
    // The limits also keep the negation of a top-down height and the stride arithmetic within
    // range.
    if (width < 1 || width > kLargestSide || raw_height == 0 || raw_height < -kLargestSide ||
        raw_height > kLargestSide)
        return std::nullopt;
    const bool indexed = bits == 1 || bits == 4 || bits == 8;
    if (!indexed && bits != 24 && bits != 32) return std::nullopt;
    if (compression != kRgb && !(compression == kBitFields && bits == 32)) return std::nullopt;

    std::size_t offset = header_size;
    if (compression == kBitFields) {
        // Only the layout the plain 32-bit format has: red, green and blue masks.
        if (header_size == kHeaderSize) {
            if (size < offset + 12) return std::nullopt;
            if (read32(data + offset) != 0xFF0000u || read32(data + offset + 4) != 0xFF00u ||
                read32(data + offset + 8) != 0xFFu)
                return std::nullopt;
            offset += 12;
        }
    }
    std::vector<std::uint32_t> table;
    if (indexed) {
        const std::uint32_t most = 1u << bits;
        // Zero means a full table: 16 entries at 4 bits, 256 at 8.
        if (colours_used == 0 || colours_used > most) colours_used = most;
        if (size - offset < static_cast<std::size_t>(colours_used) * 4) return std::nullopt;
        for (std::uint32_t i = 0; i < colours_used; ++i) table.push_back(read32(data + offset + i * 4) & 0xFFFFFFu);
        offset += static_cast<std::size_t>(colours_used) * 4;
    }

    const bool top_down = raw_height < 0;
    const int height = top_down ? -raw_height : raw_height;
    // Rows are padded to four bytes: 5 pixels at 24 bits fill 15 bytes but take (120 + 31) / 32 *
    // 4 = 16.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    // Dividing avoids the overflow that stride times height could have; stride is at least 4
    // because width is at least 1.
    if ((size - offset) / stride < static_cast<std::size_t>(height)) return std::nullopt;

    DibImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // In a bottom-up image of height 3, output row 0 comes from stored row 2.
        const std::uint8_t* row = data + offset + stride * static_cast<std::size_t>(top_down ? y : height - 1 - y);
        std::uint32_t* out = image.pixels.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            if (indexed) {
                const std::size_t bit = static_cast<std::size_t>(x) * bits;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12:
                // byte 1, shift 8 - 4 - 4 = 0, the low half.
                const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // A table may be shorter than the pixel depth allows; an index past its end
                // becomes black.
                out[x] = index < table.size() ? table[index] : 0;
            } else {
                const std::uint8_t* p = row + static_cast<std::size_t>(x) * (bits / 8);
                // Stored order is blue, green, red; the fourth byte of a 32-bit pixel is ignored.
                out[x] = static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
            }
        }
    }
    return image;
}

}  // namespace sim::outlook
