/*
 * Cuts the link's lines into id, head and rest, splits and joins word lists, and formats request
 * ids. The functions keep no state and work on copies, so they can be called in any order.
 */
#include "contactsx/link/line_grammar.h"

namespace TCX {

std::optional<SplitLine> SplitMessage(const std::wstring& line) {
    if (line.empty()) return std::nullopt;
    SplitLine split;
    size_t at = 0;
    if (line[0] == L'#') {
        const size_t blank = line.find(L' ');
        if (blank == std::wstring::npos) return std::nullopt;
        // "#5 GET X" gives the id "#5", the head "GET" and the rest "X".
        split.id = line.substr(0, blank);
        at = blank + 1;
    }
    while (at < line.size() && line[at] == L' ') ++at;
    const size_t end = line.find(L' ', at);
    if (end == std::wstring::npos) {
        split.head = line.substr(at);
    } else {
        split.head = line.substr(at, end - at);
        // Only one blank is dropped here, so further ones stay at the front of the rest.
        split.rest = line.substr(end + 1);
    }
    return split;
}

std::vector<std::wstring> SplitAt(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        if (at == std::wstring::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::wstring Join(const std::vector<std::wstring>& parts, const std::wstring& separator) {
    std::wstring joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) joined += separator;
        joined += parts[i];
    }
    return joined;
}

std::optional<IdPrefix> ParseIdPrefix(const std::wstring& line) {
    size_t at = 0;
    while (at < line.size() && line[at] == L' ') ++at;
    if (at == line.size() || line[at] != L'#') return std::nullopt;
    // The search starts at the "#", so blanks in front of it do not count as the id's end.
    const size_t blank = line.find(L' ', at);
    if (blank == std::wstring::npos) return std::nullopt;
    return IdPrefix{line.substr(at, blank - at), blank};
}

std::wstring NextCommandId(uint32_t counter) {
    static const wchar_t digits[] = L"0123456789ABCDEF";
    std::wstring id = L"#FFFFFFFF";
    // Fills the digits from the right, four bits each, and stops before index 0 to keep the "#":
    // 0x1A becomes "#0000001A". The initial text only sets the length.
    for (size_t i = id.size() - 1; i > 0; --i, counter >>= 4) id[i] = digits[counter & 0xF];
    return id;
}

}  // namespace TCX
