/*
 * Converts between UTF-8 bytes and UTF-16 text, one code point at a time. Decoding picks the
 * sequence length and the limits of the second byte from the lead byte, gathers six bits from each
 * further byte and gives up on the whole input at the first violation. Encoding first joins
 * surrogate pairs and then writes the shortest form, so it has no failure result.
 */
#include "sim/client/protocol/utf8.h"

namespace tolvo {

namespace {

bool IsContinuation(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

// Above U+FFFF the value becomes two units: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D
// give D83D and lower ten bits 0x200 give DE00. The decoder passes at most U+10FFFF, which keeps
// the first unit within D800-DBFF.
void AppendCodePoint(std::wstring& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<wchar_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
    }
}

}  // namespace

std::optional<std::wstring> DecodeUtf8(const unsigned char* bytes, size_t count) {
    std::wstring out;
    out.reserve(count);
    size_t i = 0;
    while (i < count) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            out.push_back(static_cast<wchar_t>(lead));
            ++i;
            continue;
        }
        size_t length;
        // Narrowed below for four leads: after E0 or F0 a smaller second byte would be an overlong
        // form, after ED a larger one would encode a surrogate, and after F4 a larger one would
        // pass U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;  // limits of the second byte
        char32_t cp;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            // Continuation bytes in lead position, C0 and C1 (overlong forms only) and F5-FF end
            // here.
            return std::nullopt;
        }
        // Must come before the reads at i + 1 and beyond; i < count keeps the subtraction from
        // wrapping.
        if (count - i < length) return std::nullopt;
        if (bytes[i + 1] < low || bytes[i + 1] > high) return std::nullopt;
        for (size_t k = 1; k < length; ++k) {
            if (!IsContinuation(bytes[i + k])) return std::nullopt;
            // For E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (bytes[i + k] & 0x3F);
        }
        AppendCodePoint(out, cp);
        i += length;
    }
    while (!out.empty() && out.back() == L'\0') out.pop_back();
    return out;
}

std::optional<std::wstring> DecodeUtf8(std::string_view bytes) {
    return DecodeUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string EncodeUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = static_cast<char16_t>(text[i]);
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size()) {
            const char32_t next = static_cast<char16_t>(text[i + 1]);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (next - 0xDC00);
                // The second half is used up here; without this step it would be encoded again on
                // its own.
                ++i;
            }
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace tolvo
