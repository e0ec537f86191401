/*
 * Writes and reads records of KEY=value words. Values are escaped byte by byte in UTF-8, so the
 * blanks between words stay unambiguous and SplitWords can cut a record before any value is
 * decoded. FormatRecord and ParseRecord handle whole records on top of EncodeValue and
 * DecodeValue; keys are neither escaped nor checked for special characters.
 */
#include "sim/client/protocol/record.h"

#include "sim/client/protocol/line.h"
#include "sim/client/protocol/utf8.h"

namespace tolvo {

namespace {

bool MustEscape(unsigned char byte) {
    // Bytes from 0x80 up are not escaped, so letters beyond ASCII stay readable in a record.
    return byte < 0x20 || byte == '%' || byte == ' ' || byte == ',' || byte == ';' || byte == '=';
}

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    return -1;
}

}  // namespace

// "a=b c" becomes "a%3Db%20c".
std::wstring EncodeValue(std::wstring_view value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : EncodeUtf8(value)) {
        const auto byte = static_cast<unsigned char>(c);
        if (MustEscape(byte)) {
            encoded += '%';
            encoded += digits[byte >> 4];
            encoded += digits[byte & 0x0F];
        } else {
            encoded += c;
        }
    }
    return *DecodeUtf8(encoded);  // only ASCII was inserted into valid UTF-8
}

// Escapes are resolved to bytes first and read as UTF-8 only at the end, so several escapes can
// form one character: "%C3%A9" gives "é".
std::optional<std::wstring> DecodeValue(std::wstring_view encoded) {
    std::string bytes = EncodeUtf8(encoded);
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '%') {
            out += bytes[i];
            continue;
        }
        // Both digits must lie inside the text; "%4" at the end is refused.
        if (i + 2 >= bytes.size()) return std::nullopt;
        const int high = HexDigit(static_cast<wchar_t>(bytes[i + 1]));
        const int low = HexDigit(static_cast<wchar_t>(bytes[i + 2]));
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return DecodeUtf8(out);
}

std::wstring FormatRecord(const Record& record) {
    std::vector<std::wstring> words;
    for (const auto& [key, value] : record) words.push_back(key + L'=' + EncodeValue(value));
    return JoinWords(words);
}

std::optional<Record> ParseRecord(std::wstring_view words) {
    Record record;
    // Needed because SplitWords gives one empty word for an empty text, which would fail the check
    // for "=" below.
    if (words.empty()) return record;
    for (const auto& word : SplitWords(words)) {
        // The first "=" ends the key, so an unescaped "=" inside the value is accepted.
        const size_t eq = word.find(L'=');
        if (eq == std::wstring::npos || eq == 0) return std::nullopt;
        auto value = DecodeValue(std::wstring_view(word).substr(eq + 1));
        if (!value) return std::nullopt;
        record.emplace_back(word.substr(0, eq), std::move(*value));
    }
    return record;
}

std::optional<std::wstring> FindField(const Record& record, std::wstring_view key) {
    // Keys are compared with case, and the first of several equal keys wins, since a record keeps
    // duplicates in order.
    for (const auto& [k, v] : record)
        if (k == key) return v;
    return std::nullopt;
}

}  // namespace tolvo
