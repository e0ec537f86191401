/*
 * Cuts a name search text into words in one pass and gives each word the hash an index can look it
 * up by, so that the slower text comparison is left to the candidates. The words, keys and
 * beginnings of the result grow together, one entry per kept word, and belong together by
 * position. Single keys and whole searches go through the same two hash helpers, which keeps their
 * keys equal.
 */
#include "emailcomponent/addressbook/name_search.h"

#include "emailcomponent/addressbook/name_matching.h"
#include "emailcomponent/addressbook/posting_table.h"
#include "emailcomponent/addressbook/text_services.h"

namespace tec::addressbook {

namespace {

// Whole words and beginnings of each length hash apart.
std::uint64_t hash_of_word(const std::string& locale_key) { return hash_bytes(locale_key.data(), locale_key.size()); }

std::uint64_t hash_of_beginning(const std::string& locale_key, size_t length) {
    // The length is hashed first, so the beginning "john" of length 4 never shares its input with
    // the whole word "john".
    const std::uint64_t n = length;
    return hash_bytes(locale_key.data(), locale_key.size(), hash_bytes(&n, sizeof n));
}

}  // namespace

std::uint64_t word_key(std::wstring_view word) { return hash_of_word(locale_key(word)); }

std::uint64_t beginning_key(std::wstring_view word, size_t length) {
    return hash_of_beginning(locale_key(word.substr(0, length)), length);
}

NameSearch prepare_name_search(std::wstring_view text) {
    // The words as split_name_words cuts them; a word that is locale-equal to the one
    // before it (the same locale key) is dropped.
    NameSearch s;
    std::string previous;
    size_t start = 0;
    // Runs one step past the end, so the last word is closed without a separator.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != L' ' && text[i] != L',') continue;
        std::wstring_view piece = text.substr(start, i - start);
        start = i + 1;
        if (piece.empty()) continue;
        std::string key = locale_key(piece);
        if (!s.words.empty() && key == previous) continue;
        s.words.emplace_back(piece);
        if (has_ellipsis(piece)) {
            s.dotted = true;
            std::wstring beginning = without_ellipses(std::wstring(piece));
            if (beginning.empty()) s.every_word = true;
            // The 0 only keeps the lists aligned; every_word marks it as no key.
            s.keys.push_back(beginning.empty() ? 0 : hash_of_beginning(locale_key(beginning), beginning.size()));
            s.beginnings.push_back(std::move(beginning));
        } else {
            s.keys.push_back(hash_of_word(key));
            s.beginnings.emplace_back();
        }
        previous = std::move(key);
    }
    return s;
}

}  // namespace tec::addressbook
