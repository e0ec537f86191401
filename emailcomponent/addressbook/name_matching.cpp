#include "emailcomponent/addressbook/name_matching.h"

#include <algorithm>

#include "emailcomponent/addressbook/text_services.h"

namespace tec::addressbook {

namespace {

constexpr std::wstring_view kEllipsis = L"...";

// Whether `word` begins with `prefix` under the locale comparison.
bool begins_with(std::wstring_view word, std::wstring_view prefix) {
    if (prefix.empty()) return true;
    if (word.size() < prefix.size()) return false;
    return locale_equal(word.substr(0, prefix.size()), prefix);
}

}  // namespace

bool has_ellipsis(std::wstring_view word) { return word.find(kEllipsis) != std::wstring_view::npos; }

std::wstring without_ellipses(std::wstring word) {
    for (size_t at = word.find(kEllipsis); at != std::wstring::npos; at = word.find(kEllipsis, at))
        word.erase(at, kEllipsis.size());
    return word;
}

std::vector<std::wstring> split_name_words(std::wstring_view text) {
    std::vector<std::wstring> words;
    words.reserve(10);
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != L' ' && text[i] != L',') continue;
        std::wstring_view piece = text.substr(start, i - start);
        start = i + 1;
        if (piece.empty()) continue;
        if (!words.empty() && locale_equal(words.back(), piece)) continue;
        words.emplace_back(piece);
    }
    return words;
}

bool names_equal(std::wstring_view a, std::wstring_view b) {
    if (a.empty() || b.empty()) return false;
    std::vector<std::wstring> wa = split_name_words(a);
    std::vector<std::wstring> wb = split_name_words(b);
    if (wa.size() != wb.size()) return false;
    auto before = [](const std::wstring& x, const std::wstring& y) { return locale_compare(x, y) < 0; };
    std::sort(wa.begin(), wa.end(), before);
    std::sort(wb.begin(), wb.end(), before);
    for (size_t i = 0; i < wa.size(); ++i)
        if (!locale_equal(wa[i], wb[i])) return false;
    return true;
}

bool names_match_prefix(std::wstring_view a, std::wstring_view b) {
    if (a.empty() || b.empty()) return false;
    return name_words_match_prefix(split_name_words(a), split_name_words(b));
}

bool name_words_match_prefix(const std::vector<std::wstring>& wa, const std::vector<std::wstring>& wb) {
    size_t count = 0;
    bool dotted = false;
    for (const std::wstring& x : wa) {
        for (const std::wstring& y : wb) {
            bool match;
            if (has_ellipsis(x)) {
                dotted = true;
                match = begins_with(y, without_ellipses(x));
            } else if (has_ellipsis(y)) {
                dotted = true;
                match = begins_with(x, without_ellipses(y));
            } else {
                match = locale_equal(x, y);
            }
            if (match) ++count;
        }
    }
    return prefix_match_holds(count, wa.size(), wb.size(), dotted);
}

bool prefix_match_holds(size_t pairs, size_t a_words, size_t b_words, bool dotted) {
    // A dotted word counts only where pairs were compared, so not when either is empty.
    dotted = dotted && a_words > 0 && b_words > 0;
    return (pairs == a_words || dotted) && pairs == b_words;
}

std::string names_equal_key(std::wstring_view text) {
    // Equal word lists under the locale sort to equal lists of locale keys, in any one
    // total order of the keys; each key is prefixed by its length so that lists cannot run
    // into each other. Neighbours with equal keys are the neighbours split_name_words
    // drops, as equal keys are equal words.
    std::vector<std::string> keys;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != L' ' && text[i] != L',') continue;
        std::wstring_view piece = text.substr(start, i - start);
        start = i + 1;
        if (piece.empty()) continue;
        std::string key = locale_key(piece);
        if (!keys.empty() && keys.back() == key) continue;
        keys.push_back(std::move(key));
    }
    std::sort(keys.begin(), keys.end());
    std::string joined;
    for (const std::string& key : keys) {
        joined += std::to_string(key.size());
        joined += ':';
        joined += key;
    }
    return joined;
}

}  // namespace tec::addressbook
