/*
 * Turns a tab-separated language table into a map from key to text for one language and answers
 * lookups in it. CreateFromBuffer makes the translator, ParseTable fills its map, and Find and
 * Translate then only read that map. The header row picks the column that later rows are read
 * from. The language code is set after parsing, so a translator is handed out complete or, when
 * memory runs out, not at all.
 */
#include "translator/language_table.h"

#include <new>
#include <optional>
#include <string_view>

namespace Common::LanguageTranslator {
namespace {

constexpr wchar_t kByteOrderMark = 0xFEFF;
constexpr wchar_t kTab = L'\t';

bool is_line_break(wchar_t c) { return c == L'\r' || c == L'\n'; }

}  // namespace

const std::wstring& CTranslator::Find(const std::wstring& key, bool& found) const {
    auto it = texts_.find(key);
    found = it != texts_.end();
    // An absent key comes back as a reference to the argument itself, so the result for a
    // temporary key must be used before that temporary dies.
    return found ? it->second : key;
}

const std::wstring& CTranslator::Translate(const std::wstring& key) const {
    bool found = false;
    return Find(key, found);
}

std::wstring FallbackText(const std::wstring& language, const std::wstring& key) {
    return language + L"::" + key;
}

void ParseTable(const wchar_t* text, size_t count, const std::wstring& language, TextMap& map) {
    const wchar_t* p = text;
    const wchar_t* const end = text + count;
    while (p < end && *p == kByteOrderMark) ++p;

    // Column 0 holds the keys, so a header without the language leaves no column to match.
    size_t chosen_column = 0;
    // Counts non-empty lines, with or without a key; row 0 is the header.
    size_t row = 0;
    while (p < end) {
        const wchar_t* line_end = p;
        while (line_end < end && !is_line_break(*line_end)) ++line_end;
        if (line_end == end) break;  // the part after the last line break is not a line
        const std::wstring_view line(p, static_cast<size_t>(line_end - p));
        // Steps over one character only: after the CR of a CR LF pair, the LF forms an empty line
        // that is skipped without counting as a row.
        p = line_end + 1;
        if (line.empty()) continue;

        std::optional<std::wstring_view> key, cell_text;
        size_t column = 0;
        for (size_t start = 0;; ++column) {
            size_t tab = line.find(kTab, start);
            std::wstring_view cell = line.substr(start, tab == std::wstring_view::npos ? line.npos : tab - start);
            if (!cell.empty()) {
                if (column == 0) {
                    key = cell;
                } else if (row == 0 ? cell == language : column == chosen_column) {
                    // With the header LNG, en, de and the language de this stores 2, and later
                    // rows take their text from column 2.
                    if (row == 0) chosen_column = column;
                    cell_text = cell;
                    break;
                }
            }
            if (tab == std::wstring_view::npos) break;
            start = tab + 1;
        }
        if (key) {
            std::wstring k(*key);
            map[k] = cell_text ? std::wstring(*cell_text) : FallbackText(language, k);
        }
        ++row;
    }
}

std::unique_ptr<CTranslator> CreateFromBuffer(const std::wstring& language, const wchar_t* text, size_t count) {
    try {
        auto translator = std::unique_ptr<CTranslator>(new CTranslator());
        ParseTable(text, count, language, translator->texts_);
        translator->language_ = language;
        return translator;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace Common::LanguageTranslator
