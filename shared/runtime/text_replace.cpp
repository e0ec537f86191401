/*
 * Edits plain texts by searching and cutting, returning a new string each time.
 */
#include "shared/runtime/text_replace.h"

namespace shared {

std::wstring replace_all(std::wstring text, const std::wstring& what, const std::wstring& with) {
    if (what.empty()) return text;
    // The search resumes behind the inserted text, so replacing "a" with "aa" ends: "aba" becomes
    // "aabaa".
    for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

std::wstring trim_blanks(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) return std::wstring();
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

}  // namespace shared
