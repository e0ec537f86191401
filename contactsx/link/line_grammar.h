// The grammar of the client link's lines: the command id in front, the head word, the
// rest; splitting the rest into words and lists; the dispatcher's request ids.
//
// Pure logic: no COM, no windows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace TCX {

struct SplitLine {
    std::wstring id;    // "#..." or empty
    std::wstring head;
    std::wstring rest;  // may be empty, may begin with blanks
};

// Nothing for an empty line, or for a "#" word without a blank behind it.
std::optional<SplitLine> SplitMessage(const std::wstring& line);

// Split at every occurrence of the separator: adjacent separators give empty parts, and
// an empty text one empty part.
std::vector<std::wstring> SplitAt(const std::wstring& text, wchar_t separator);
inline std::vector<std::wstring> SplitWords(const std::wstring& rest) { return SplitAt(rest, L' '); }

// The parts joined by the separator.
std::wstring Join(const std::vector<std::wstring>& parts, const std::wstring& separator);

struct IdPrefix {
    std::wstring id;         // from the "#" up to, not including, the blank
    size_t rest_at = 0;      // the position of that blank
};
// A line's own id: after leading blanks a "#" with a blank somewhere behind it.
std::optional<IdPrefix> ParseIdPrefix(const std::wstring& line);

// "#" and eight upper-case hexadecimal digits of the counter.
std::wstring NextCommandId(uint32_t counter);

}  // namespace TCX
