// The engine's flag pictures, drawn from the country's key: a 16 x 11 picture with a
// frame, a coloured band at the top and at the bottom (colours picked from the key) and
// the key's two letters in the white middle, so that every country's flag differs.
//
// Pure logic: no COM, no windows.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace TolvoPNR {

constexpr int kFlagWidth = 16;
constexpr int kFlagHeight = 11;

// Rows from the top, 0x00RRGGBB each; kFlagWidth * kFlagHeight pixels.
std::vector<uint32_t> FlagPixels(std::wstring_view key);

// The 3 x 5 glyph of an upper-case letter A-Z: five rows of three bits, the left pixel
// in bit 2. All zero for any other character.
const uint8_t* FlagGlyph(wchar_t c);

}  // namespace TolvoPNR
