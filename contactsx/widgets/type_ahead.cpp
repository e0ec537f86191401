/*
 * Type carries two values from one character to the next, the lowered prefix and the last
 * restart's match; a match of the extended prefix returns early and leaves the latter untouched.
 */
#include "contactsx/widgets/type_ahead.h"

#include <algorithm>

namespace Controls {

int TTypeAhead::Find(int from, int to, const Matches& matches) const {
    for (int index = std::max(from, 0); index < to; ++index)
        if (matches(index, prefix_)) return index;
    return -1;
}

int TTypeAhead::Type(wchar_t character, int count, const Matches& matches) {
    prefix_ = lower_(prefix_ + character);
    int found = Find(0, count, matches);
    if (found >= 0) return found;
    prefix_ = lower_(std::wstring(1, character));
    found = Find(last_match_ + 1, count, matches);
    // With a last match of 3 among 7 items, the search covers 4 to 6, then 0 to 3; the minimum
    // keeps it inside a list that has shrunk.
    if (found < 0) found = Find(0, std::min(last_match_ + 1, count), matches);
    // A failed restart stores -1, so the next one starts at the top.
    last_match_ = found;
    return found;
}

std::wstring LowerAsciiLetters(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return text;
}

bool StartsWithLowered(const std::wstring& text, const std::wstring& lowered_prefix) {
    if (text.empty() || text.size() < lowered_prefix.size()) return false;
    for (size_t i = 0; i < lowered_prefix.size(); ++i) {
        wchar_t c = text[i];
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != lowered_prefix[i]) return false;
    }
    return true;
}

}  // namespace Controls
