// The ANSI name search prepared for the index: the search text's words with the keys the
// index lists names under, made once per search text. The keys are 64-bit hashes of
// locale keys (locale_key), so equal keys are necessary for a match, not sufficient: the
// index confirms a match of equal keys with the texts themselves. Plain functions;
// callable on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tec::addressbook {

// A whole word, as locale_equal compares words.
std::uint64_t word_key(std::wstring_view word);
// The first `length` characters of a word, as a word ending in "..." compares them.
std::uint64_t beginning_key(std::wstring_view word, size_t length);

struct NameSearch {
    // split_name_words of the text (in lower case).
    std::vector<std::wstring> words;
    // Of each word that holds "...": the word without it, which a stored word must begin
    // with; empty for a word without "...".
    std::vector<std::wstring> beginnings;
    // Of each word: word_key, or for a word with "..." the beginning_key of its beginning.
    std::vector<std::uint64_t> keys;
    // A word holds "...".
    bool dotted = false;
    // A word is nothing but "...": it matches every word, and no key narrows the search.
    bool every_word = false;
};

NameSearch prepare_name_search(std::wstring_view lower_case_text);

}  // namespace tec::addressbook
