/*
 * Replaces text, compares version texts and searches without regard to case. ReplaceInPlace checks
 * its input and leaves the work to ReplaceAll, which builds a new string. VersionAtLeast cuts both
 * texts into numbers and lets the first difference decide. StartsWithNoCase narrows the text to
 * the prefix's length and reuses ContainsNoCase. Nothing is shared between calls.
 */
#include "emailcomponent/core/text_tools.h"

#include <cstdint>
#include <cwctype>
#include <vector>

namespace tec {
namespace {

std::vector<std::uint32_t> version_parts(std::wstring_view v) {
    std::vector<std::uint32_t> parts;
    std::wstring_view::size_type start = 0;
    for (;;) {
        auto end = v.find_first_of(L" .", start);
        std::wstring_view part = v.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start);
        std::uint32_t n = 0;
        // Ten digits can exceed 32 bits, and the unsigned sum then wraps: 4294967296 reads as 0.
        bool digits = !part.empty() && part.size() <= 10;
        for (wchar_t c : part) digits = digits && c >= L'0' && c <= L'9';
        if (digits)
            for (wchar_t c : part) n = n * 10u + static_cast<std::uint32_t>(c - L'0');
        // Runs for every cut, so the list is never empty and a trailing separator adds a zero:
        // "2." gives 2 and 0.
        parts.push_back(n);
        if (end == std::wstring_view::npos) break;
        start = end + 1;
    }
    return parts;
}

wchar_t fold(wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); }

}  // namespace

bool ReplaceInPlace(std::wstring& text, std::wstring_view search, std::wstring_view replacement) {
    if (text.empty() || search.empty()) return false;
    // The new string is complete before text is overwritten, so search and replacement may be
    // views into text.
    text = ReplaceAll(text, search, replacement);
    return true;
}

std::wstring ReplaceAll(std::wstring_view text, std::wstring_view search, std::wstring_view replacement) {
    if (search.empty()) return std::wstring(text);
    std::wstring out;
    out.reserve(text.size());
    std::wstring_view::size_type pos = 0;
    for (;;) {
        auto hit = text.find(search, pos);
        if (hit == std::wstring_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(replacement);
        // Moves on in the source text, not in the output, so a replacement that contains the
        // search text cannot loop: "a" to "aa" ends.
        pos = hit + search.size();
    }
    out.append(text.substr(pos));
    return out;
}

bool VersionAtLeast(std::wstring_view a, std::wstring_view b) {
    if (a.empty() || b.empty()) return true;
    const auto pa = version_parts(a);
    const auto pb = version_parts(b);
    for (size_t i = 0; i < pa.size() && i < pb.size(); ++i)
        if (pa[i] != pb[i]) return pa[i] > pb[i];
    return pa.size() == pb.size();
}

bool ContainsNoCase(std::wstring_view text, std::wstring_view part) {
    if (part.empty()) return true;
    // The sum on the left avoids subtracting sizes, which would wrap around when part is longer
    // than text.
    for (size_t i = 0; i + part.size() <= text.size(); ++i) {
        size_t j = 0;
        while (j < part.size() && fold(text[i + j]) == fold(part[j])) ++j;
        if (j == part.size()) return true;
    }
    return false;
}

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
    return text.size() >= prefix.size() && ContainsNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace tec
