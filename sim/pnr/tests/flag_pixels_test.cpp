/*
 * Checks that flags can be told apart: the letters A to Z have distinct, non-blank glyphs, and no
 * two countries share the same picture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "sim/pnr/country_codes.h"
#include "sim/pnr/flag_pixels.h"

using namespace TolvoPNR;

TEST(FlagPixels, EveryLetterHasAGlyphOfItsOwn) {
    std::set<std::vector<uint8_t>> glyphs;
    for (wchar_t c = L'A'; c <= L'Z'; ++c) {
        const uint8_t* g = FlagGlyph(c);
        const std::vector<uint8_t> rows(g, g + 5);
        EXPECT_NE(rows, std::vector<uint8_t>(5, 0)) << static_cast<char>(c);
        // A glyph row uses only the lowest three bits, so 7 is its largest value.
        for (uint8_t row : rows) EXPECT_LT(row, 8) << static_cast<char>(c);
        EXPECT_TRUE(glyphs.insert(rows).second) << static_cast<char>(c) << " looks like another letter";
    }
}

TEST(FlagPixels, EveryCountryHasAFlagOfItsOwn) {
    std::set<std::vector<uint32_t>> flags;
    for (const auto& country : AllCountries()) {
        const auto pixels = FlagPixels(country.key);
        // The size has to hold before the pixels below are indexed, hence the fatal check.
        ASSERT_EQ(pixels.size(), static_cast<size_t>(kFlagWidth * kFlagHeight)) << country.key;
        // The bands at the top and at the bottom differ, so the picture reads as a flag.
        EXPECT_NE(pixels[1 * kFlagWidth + 1], pixels[(kFlagHeight - 2) * kFlagWidth + 1]) << country.key;
        EXPECT_TRUE(flags.insert(pixels).second) << country.key;
    }
}
