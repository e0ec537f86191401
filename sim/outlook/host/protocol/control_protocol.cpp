/*
 * Writes and reads messages as text: lines end at '\n' and fields at a tab. Escaping keeps both
 * characters out of the field contents, so a reader can first split on the raw characters and
 * unescape each piece afterwards. A reply is a status line followed by one line for each row.
 */
#include "sim/outlook/host/protocol/control_protocol.h"

#include <cwchar>

namespace sim::outlook::protocol {

std::wstring escape_field(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        switch (c) {
        case L'\\': out += L"\\\\"; break;
        case L'\t': out += L"\\t"; break;
        case L'\r': out += L"\\r"; break;
        case L'\n': out += L"\\n"; break;
        default: out += c;
        }
    }
    return out;
}

std::wstring unescape_field(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c != L'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        // The character after the backslash is consumed with it. In an escaped "\\\\t" the first
        // two characters give one backslash and the t stays a letter instead of becoming a tab.
        switch (text[++i]) {
        case L't': out += L'\t'; break;
        case L'r': out += L'\r'; break;
        case L'n': out += L'\n'; break;
        case L'\\': out += L'\\'; break;
        default:  // an unknown escape stays as written
            out += L'\\';
            out += text[i];
        }
    }
    return out;
}

std::wstring join_fields(const Fields& fields) {
    std::wstring line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) line += L'\t';
        line += escape_field(fields[i]);
    }
    return line;
}

// There is at least one field, even for an empty line, and empty fields between tabs are kept. A
// row without fields therefore comes back as a row with one empty field.
Fields split_fields(std::wstring_view line) {
    Fields fields;
    size_t start = 0;
    while (true) {
        size_t tab = line.find(L'\t', start);
        fields.push_back(unescape_field(line.substr(start, tab == std::wstring_view::npos ? tab : tab - start)));
        if (tab == std::wstring_view::npos) break;
        start = tab + 1;
    }
    return fields;
}

std::wstring format_reply(const Reply& reply) {
    // The message is written even when empty, so the status line has two fields.
    std::wstring text = join_fields({reply.ok ? L"ok" : L"error", reply.message});
    for (const Fields& row : reply.rows) {
        text += L'\n';
        text += join_fields(row);
    }
    return text;
}

std::optional<Reply> parse_reply(std::wstring_view text) {
    std::vector<std::wstring_view> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find(L'\n', start);
        lines.push_back(text.substr(start, end == std::wstring_view::npos ? end : end - start));
        if (end == std::wstring_view::npos) break;
        start = end + 1;
    }
    // The loop above stores at least one line, so front() is valid even for empty text, which is
    // then refused for its missing status word.
    Fields head = split_fields(lines.front());
    if (head.empty() || (head[0] != L"ok" && head[0] != L"error")) return std::nullopt;
    Reply reply;
    reply.ok = head[0] == L"ok";
    if (head.size() > 1) reply.message = head[1];
    for (size_t i = 1; i < lines.size(); ++i) reply.rows.push_back(split_fields(lines[i]));
    return reply;
}

// Reads a decimal or 0x-hexadecimal number with an optional minus: "-12" gives -12, "0x1F" gives
// 31, and "010" gives 10 because a leading zero does not mean octal.
std::optional<long long> parse_number(std::wstring_view text) {
    if (text.empty()) return std::nullopt;
    std::wstring copy(text);
    int base = 10;
    const wchar_t* digits = copy.c_str();
    bool negative = false;
    if (*digits == L'-') {
        negative = true;
        ++digits;
    }
    if (digits[0] == L'0' && (digits[1] == L'x' || digits[1] == L'X')) {
        base = 16;
        digits += 2;
    }
    // Catches "-" and "0x", which have a prefix but no digits.
    if (!*digits) return std::nullopt;
    wchar_t* end = nullptr;
    unsigned long long value = std::wcstoull(digits, &end, base);
    // The whole text must be used up, so "12a" is refused. wcstoull would itself accept a sign or
    // leading space, so these are ruled out here: "--5" and "0x-5" give nothing.
    if (*end || *digits == L'-' || *digits == L'+' || *digits == L' ') return std::nullopt;
    return negative ? -static_cast<long long>(value) : static_cast<long long>(value);
}

}  // namespace sim::outlook::protocol
