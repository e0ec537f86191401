/*
 * Holds the converter to its contract in both directions. The first test runs DecodeUtf8 over a
 * table in which nullopt marks a payload that must be refused as a whole. The second compares
 * EncodeUtf8 with literal bytes and then sends one line through both functions.
 */
#include "sim/client/protocol/utf8.h"

#include <gtest/gtest.h>

namespace tolvo {
namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::optional<std::wstring> expected;
};

TEST(Utf8, DecodesOnlyWellFormedPayloads) {
    // Payloads with zeros are built with an explicit length, because a string made from a plain
    // literal would stop at the first zero. Several rows sit on either side of a limit: E0 A0 80
    // is accepted and E0 9F BF refused, F4 8F BF BF accepted and F4 90 80 80 refused.
    const DecodeCase cases[] = {
        {"ascii", "GET TOLVOVERSION", L"GET TOLVOVERSION"},
        {"one terminating zero", std::string("PING\0", 5), L"PING"},
        {"several terminating zeros", std::string("PING\0\0\0", 7), L"PING"},
        {"inner zero kept", std::string("A\0B", 3), std::wstring(L"A\0B", 3)},
        {"two bytes", "J\xC3\xBCrgen", L"J\u00FCrgen"},
        {"three bytes, lowest after E0", "\xE0\xA0\x80", L"\u0800"},
        {"four bytes become a surrogate pair", "\xF0\x9F\x98\x80", L"\xD83D\xDE00"},
        {"highest code point", "\xF4\x8F\xBF\xBF", L"\xDBFF\xDFFF"},
        {"overlong zero", "\xC0\x80", std::nullopt},
        {"overlong C1", "\xC1\xBF", std::nullopt},
        {"encoded surrogate", "\xED\xA0\x80", std::nullopt},
        {"overlong three bytes", "\xE0\x9F\xBF", std::nullopt},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", std::nullopt},
        {"above U+10FFFF", "\xF4\x90\x80\x80", std::nullopt},
        {"lead F5", "\xF5\x80\x80\x80", std::nullopt},
        {"lone continuation", "A\x80", std::nullopt},
        {"cut off by the end", "A\xE2\x82", std::nullopt},
        {"lead followed by ASCII", "\xC3(", std::nullopt},
        {"empty", "", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, DecodeUtf8(c.bytes)) << c.name;
    }
}

TEST(Utf8, EncodesEveryTextAndRoundTrips) {
    EXPECT_EQ("\xE2\x82\xAC 5", EncodeUtf8(L"\u20AC 5"));
    EXPECT_EQ("\xF0\x9F\x98\x80", EncodeUtf8(L"\xD83D\xDE00"));
    // A surrogate without its partner is written as its own three-byte form.
    EXPECT_EQ("\xED\xA0\xBD" "x", EncodeUtf8(L"\xD83Dx"));
    // The round trip holds only for text without zeros at its end, which decoding strips, and
    // without a lone surrogate, whose encoded form decoding refuses.
    const std::wstring text = L"alice;Alice M\u00FCller;;;+491701234;ONLINE;Al\u0130ce \xD83D\xDE00;TRUE";
    EXPECT_EQ(text, DecodeUtf8(EncodeUtf8(text)));
}

}  // namespace
}  // namespace tolvo
