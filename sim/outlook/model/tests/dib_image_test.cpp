// Reading the device-independent bitmaps button faces arrive in.
#include <gtest/gtest.h>

#include "sim/outlook/model/dib_image.h"
#include "sim/outlook/model/tests/dib_bytes.h"

using namespace testing_outlook;
using sim::outlook::decode_dib;

namespace {

// Refused cases leave width and height at 0, since the test compares them only once a block has
// been decoded.
struct Case {
    const char* name;
    Bytes block;
    int width, height;
    std::vector<std::uint32_t> pixels;  // top row first; empty when the block is refused
};

// Cuts a finished block from its end, so the header still announces what was removed. The count
// must not exceed the block's size, because the unsigned subtraction would wrap.
Bytes without_last(Bytes bytes, size_t count) {
    bytes.resize(bytes.size() - count);
    return bytes;
}

// In the first case 0xA0 is binary 101, the bottom row white, 0, white, and 0x40 is 010, the top
// row 0, white, 0. The short rows are one byte under the limit: 4 pixels of 24 bits take 12 bytes,
// four rows need 48, and 47 are given. The cut table keeps 6 of its 8 bytes.
std::vector<Case> cases() {
    const std::uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, white = 0xFFFFFF;
    return {
        // Bottom-up rows: the last row in the block is the top one.
        {"1 bit, two rows", dib(3, 2, 1, 0, {0, white}, {0xA0, 0, 0, 0, 0x40, 0, 0, 0}), 3, 2,
         {0, white, 0, white, 0, white}},
        {"4 bits, short table", dib(2, 1, 4, 0, {red, green}, {0x10, 0, 0, 0}), 2, 1, {green, red}},
        {"8 bits, index beyond the table", dib(2, 1, 8, 0, {blue}, {0, 7, 0, 0}), 2, 1, {blue, 0}},
        {"24 bits, padded rows", face_dib(3, 2, {red, green, blue, white, 0, red}), 3, 2,
         {red, green, blue, white, 0, red}},
        {"32 bits, top-down", dib(2, -1, 32, 0, {}, {0xFF, 0, 0, 0, 0, 0, 0xFF, 0}), 2, 1, {blue, red}},
        {"32 bits, standard bit fields", dib(1, 1, 32, 3, {0xFF0000, 0xFF00, 0xFF}, {0, 0xFF, 0, 0}), 1, 1, {green}},
        {"other bit fields", dib(1, 1, 32, 3, {0xFF, 0xFF00, 0xFF0000}, {0, 0xFF, 0, 0}), 0, 0, {}},
        {"run-length coded", dib(2, 1, 8, 1, {red}, {0, 0, 0, 0}), 0, 0, {}},
        {"16 bits", dib(2, 1, 16, 0, {}, {0, 0, 0, 0}), 0, 0, {}},
        {"no width", dib(0, 1, 24, 0, {}, {0, 0, 0, 0}), 0, 0, {}},
        {"rows cut short", dib(4, 4, 24, 0, {}, Bytes(47, 0)), 0, 0, {}},
        {"table cut short", without_last(dib(2, 1, 8, 0, {red, green}, {}), 2), 0, 0, {}},
        {"header only half there", Bytes(20, 0), 0, 0, {}},
    };
}

TEST(DibImage, DecodesTheUncompressedFormatsAndRefusesTheRest) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        auto image = decode_dib(c.block.data(), c.block.size());
        if (c.pixels.empty()) {
            EXPECT_FALSE(image);
            continue;
        }
        // Stops the whole test, later cases included, because the lines below dereference the
        // image.
        ASSERT_TRUE(image);
        EXPECT_EQ(c.width, image->width);
        EXPECT_EQ(c.height, image->height);
        EXPECT_EQ(c.pixels, image->pixels);
    }
}

}  // namespace
