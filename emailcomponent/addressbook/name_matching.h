// Whether two spellings of a person's name are the same person: the word list of a name,
// the test for the same words in any order, and the word-by-word test with abbreviations
// that end in "...". Texts are compared with the user's locale (case counts); callers
// lower-case both texts first. Plain functions; callable on any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tec::addressbook {

// The words of a name: cut at every blank and comma, empty pieces dropped, and of equal
// pieces that follow each other only the first kept.
std::vector<std::wstring> split_name_words(std::wstring_view text);

// The same words in any order (john smith, smith, john); false when either text is empty.
bool names_equal(std::wstring_view a, std::wstring_view b);

// Word by word, where a word holding "..." stands for any continuation of what is left
// of it (john sm... matches john smith); false when either text is empty.
bool names_match_prefix(std::wstring_view a, std::wstring_view b);
// The same test on names already split into words (both texts known not to be empty).
bool name_words_match_prefix(const std::vector<std::wstring>& a, const std::vector<std::wstring>& b);
// Its rule once the matching pairs are counted: `pairs` of the pairs of a's `a_words`
// and b's `b_words` words match; `dotted` when a word of either holds "...".
bool prefix_match_holds(size_t pairs, size_t a_words, size_t b_words, bool dotted);

// Whether a word holds "...", and the word with every "..." taken out (what a dotted word
// must begin, in name_words_match_prefix).
bool has_ellipsis(std::wstring_view word);
std::wstring without_ellipses(std::wstring word);

// A key of a name for names_equal: two non-empty names give the same key exactly when
// names_equal holds for them.
std::string names_equal_key(std::wstring_view text);

}  // namespace tec::addressbook
