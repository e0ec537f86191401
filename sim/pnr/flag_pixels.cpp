/*
 * Paints a small flag from the first two characters of a key. Arithmetic on those characters picks
 * the two band colours, then frame, bands and letters are written into one pixel buffer, later
 * steps painting over earlier ones. The same key gives the same picture, as no state is kept.
 */
#include "sim/pnr/flag_pixels.h"

namespace TolvoPNR {

namespace {

const uint8_t kLetters[26][5] = {
    {2, 5, 7, 5, 5},  // A
    {6, 5, 6, 5, 6},  // B
    {3, 4, 4, 4, 3},  // C
    {6, 5, 5, 5, 6},  // D
    {7, 4, 6, 4, 7},  // E
    {7, 4, 6, 4, 4},  // F
    {3, 4, 5, 5, 3},  // G
    {5, 5, 7, 5, 5},  // H
    {7, 2, 2, 2, 7},  // I
    {1, 1, 1, 5, 2},  // J
    {5, 5, 6, 5, 5},  // K
    {4, 4, 4, 4, 7},  // L
    {5, 7, 7, 5, 5},  // M
    {6, 5, 5, 5, 5},  // N
    {2, 5, 5, 5, 2},  // O
    {6, 5, 6, 4, 4},  // P
    {2, 5, 5, 6, 3},  // Q
    {6, 5, 6, 5, 5},  // R
    {3, 4, 2, 1, 6},  // S
    {7, 2, 2, 2, 2},  // T
    {5, 5, 5, 5, 7},  // U
    {5, 5, 5, 5, 2},  // V
    {5, 5, 7, 7, 5},  // W
    {5, 5, 2, 5, 5},  // X
    {5, 5, 2, 2, 2},  // Y
    {7, 1, 2, 4, 7},  // Z
};
const uint8_t kBlank[5] = {0, 0, 0, 0, 0};

const uint32_t kBandColours[] = {0xC8102E, 0x0033A0, 0x009A44, 0xFFCD00,
                                 0x000000, 0xFF8200, 0x6CACE4, 0x8D1B3D};
constexpr int kColourCount = sizeof kBandColours / sizeof kBandColours[0];
constexpr uint32_t kFrame = 0x404040;
constexpr uint32_t kField = 0xFFFFFF;
constexpr uint32_t kInk = 0x202020;

}  // namespace

const uint8_t* FlagGlyph(wchar_t c) {
    if (c >= L'A' && c <= L'Z') return kLetters[c - L'A'];
    return kBlank;
}

std::vector<uint32_t> FlagPixels(std::wstring_view key) {
    // A missing character becomes a blank, which still yields colours but draws an empty glyph.
    const wchar_t first = key.size() > 0 ? key[0] : L' ';
    const wchar_t second = key.size() > 1 ? key[1] : L' ';
    const int top = (first * 31 + second) % kColourCount;
    int bottom = (second * 7 + first * 3) % kColourCount;
    // The bands must differ: "GB" gives 3 for both, so the bottom moves to 6. Adding 3 modulo 8
    // cannot land on the same index.
    if (bottom == top) bottom = (bottom + 3) % kColourCount;

    std::vector<uint32_t> pixels(kFlagWidth * kFlagHeight, kField);
    const auto at = [&](int x, int y) -> uint32_t& { return pixels[y * kFlagWidth + x]; };
    for (int x = 0; x < kFlagWidth; ++x) {
        at(x, 0) = at(x, kFlagHeight - 1) = kFrame;
        at(x, 1) = at(x, 2) = kBandColours[top];
        at(x, kFlagHeight - 3) = at(x, kFlagHeight - 2) = kBandColours[bottom];
    }
    // Comes after the bands so that the side frame covers their ends.
    for (int y = 0; y < kFlagHeight; ++y) at(0, y) = at(kFlagWidth - 1, y) = kFrame;

    const wchar_t letters[2] = {first, second};
    for (int n = 0; n < 2; ++n) {
        const uint8_t* glyph = FlagGlyph(letters[n]);
        const int left = 4 + n * 4;
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (glyph[row] & (4 >> col)) at(left + col, 3 + row) = kInk;
    }
    return pixels;
}

}  // namespace TolvoPNR
