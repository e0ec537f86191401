/*
 * Converts between UTF-16 and UTF-8 in two passes each way: the first measures or checks the
 * input, the second writes. Both encoding passes step through the text with CodePointAt, so the
 * measured size and the written bytes agree. Both decoding passes step with SequenceLength, and
 * the second relies on the first having accepted the same bytes. No state is kept between calls.
 */
#include "contactsx/link/utf8_convert.h"

namespace TCX {

namespace {

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code point at text[at] and how many units it takes.
char32_t CodePointAt(std::wstring_view text, size_t at, size_t& units) {
    const wchar_t c = text[at];
    // The bound is tested before the next unit is read. An unpaired surrogate falls through as its
    // own value and takes one unit.
    if (IsHighSurrogate(c) && at + 1 < text.size() && IsLowSurrogate(text[at + 1])) {
        units = 2;
        // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (static_cast<char32_t>(text[at + 1]) - 0xDC00);
    }
    units = 1;
    return static_cast<char32_t>(c);
}

size_t EncodedLength(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

// The length of the well-formed sequence that starts at bytes[at], or 0 when it is not one.
size_t SequenceLength(const unsigned char* bytes, size_t count, size_t at) {
    const unsigned char lead = bytes[at];
    if (lead < 0x80) return 1;
    size_t length;
    unsigned char low = 0x80, high = 0xBF;  // limits of the second byte
    // C0 and C1 are left out because they could only spell values below 0x80, which fit in one
    // byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // A smaller second byte would spell a value below 0x800 in three bytes.
        if (lead == 0xE0) low = 0xA0;
        // ED A0 and up would spell the surrogates, D800 to DFFF.
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // A smaller second byte would spell a value below 0x10000.
        if (lead == 0xF0) low = 0x90;
        // F4 90 and up would pass 0x10FFFF, the last code point.
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Guards the reads below; since at < count, the subtraction cannot wrap.
    if (count - at < length) return 0;
    if (bytes[at + 1] < low || bytes[at + 1] > high) return 0;
    for (size_t k = 2; k < length; ++k)
        if (bytes[at + k] < 0x80 || bytes[at + k] > 0xBF) return 0;
    return length;
}

}  // namespace

size_t Utf8Length(std::wstring_view text) noexcept {
    size_t bytes = 0;
    for (size_t at = 0, units = 0; at < text.size(); at += units) bytes += EncodedLength(CodePointAt(text, at, units));
    return bytes;
}

bool Utf16ToUtf8(std::wstring_view text, size_t capacity, char* out) noexcept {
    // The extra one is the closing zero, so a capacity of 0 fails even for an empty text.
    if (Utf8Length(text) + 1 > capacity) return false;
    size_t w = 0;
    for (size_t at = 0, units = 0; at < text.size(); at += units) {
        const char32_t cp = CodePointAt(text, at, units);
        if (cp < 0x80) {
            out[w++] = static_cast<char>(cp);
        } else if (cp < 0x800) {
            out[w++] = static_cast<char>(0xC0 | (cp >> 6));
            out[w++] = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            // For example 0x20AC becomes E2 82 AC.
            out[w++] = static_cast<char>(0xE0 | (cp >> 12));
            out[w++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out[w++] = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out[w++] = static_cast<char>(0xF0 | (cp >> 18));
            out[w++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out[w++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out[w++] = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    out[w] = '\0';
    return true;
}

bool Utf8ToUtf16(size_t count, const unsigned char* bytes, std::wstring& out) {
    out.clear();
    size_t units = 0;
    for (size_t at = 0; at < count;) {
        const size_t length = SequenceLength(bytes, count, at);
        if (length == 0) return false;
        units += length == 4 ? 2 : 1;
        at += length;
    }
    out.reserve(units);
    for (size_t at = 0; at < count;) {
        const unsigned char lead = bytes[at];
        const size_t length = SequenceLength(bytes, count, at);
        char32_t cp = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (bytes[at + k] & 0x3F);
        if (cp < 0x10000) {
            out.push_back(static_cast<wchar_t>(cp));
        } else {
            // The reverse of CodePointAt: 0x1F600 leaves 0xF600, which splits into D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
        }
        at += length;
    }
    while (!out.empty() && out.back() == L'\0') out.pop_back();
    return true;
}

}  // namespace TCX
