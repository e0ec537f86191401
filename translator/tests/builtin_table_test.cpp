// The built-in table as the translator server carries it: its exact layout, and the
// rules every language column keeps.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The keys in the order of the table's rows, without the header's own LNG. The layout test
// compares them in sequence, so a new key must go in at the same place in both.
const std::vector<std::wstring> kKeys = {
#include "builtin_keys.inc"
};
// In column order: the code at index c heads cell c + 1 of a row, because cell 0 is the key.
const std::vector<std::wstring> kCodes = {L"en", L"ar", L"bg", L"cs", L"da", L"de", L"el", L"es", L"et",
                                          L"fi", L"fr", L"he", L"hu", L"it", L"ja", L"ko", L"nl", L"no",
                                          L"pl", L"pp", L"pt", L"ro", L"ru", L"sv", L"tr", L"x1", L"cz"};

// Cells the table keeps empty on purpose: those languages show the fallback text.
const std::set<std::pair<std::wstring, std::wstring>> kEmptyCells = {
    {L"et", L"LNGATTACHMENTS"}, {L"et", L"LNGSENDFILE"}, {L"et", L"sMAIN_TOOLBAR_SENDFILE"}, {L"nl", L"LNGCANCEL"}};

using Row = std::vector<std::wstring>;

// Keeps empty parts, so n separators give n + 1 parts: a, tab, tab, b gives "a", "" and "b". The
// column counts below depend on this.
std::vector<std::wstring> split(const std::wstring& text, const std::wstring& separator) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::wstring::npos ? std::wstring::npos : at - start));
        if (at == std::wstring::npos) return parts;
        start = at + separator.size();
    }
}

class BuiltInTable : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Mapped as a data file, the DLL runs no code and needs no registration; only its
        // resources are read.
        HMODULE dll = LoadLibraryExW(L"" TOLVO_BINARY_DIR "/bin/TolvoLanguageTranslator.dll", nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(dll, nullptr);
        // Type 10 is the number behind RT_RCDATA.
        HRSRC info = FindResourceW(dll, MAKEINTRESOURCEW(201), MAKEINTRESOURCEW(10));
        ASSERT_NE(info, nullptr);
        const DWORD size = SizeofResource(dll, info);
        const auto* data = static_cast<const wchar_t*>(LockResource(LoadResource(dll, info)));
        ASSERT_EQ(size % 2, 0u);
        // Copied out here because the resource memory goes away with FreeLibrary.
        text_ = std::wstring(data, size / 2);
        FreeLibrary(dll);
        ASSERT_FALSE(text_.empty());
        ASSERT_EQ(text_[0], 0xFEFF);
        ASSERT_EQ(text_.substr(text_.size() - 2), L"\r\n");
        // The 3 characters left out are the byte order mark and the final CR LF; with that last
        // break kept, split would add an empty row at the end.
        for (const auto& line : split(text_.substr(1, text_.size() - 3), L"\r\n")) rows_.push_back(split(line, L"\t"));
    }
    static std::wstring column_text(size_t row, const std::wstring& code) {
        for (size_t c = 0; c < kCodes.size(); ++c)
            if (kCodes[c] == code) return rows_[row][c + 1];
        // A code that is not in kCodes gives the empty string.
        return {};
    }
    static inline std::wstring text_;
    static inline std::vector<Row> rows_;
};

std::string narrow(const std::wstring& s) {
    // The first call only measures. The length is passed explicitly, so no terminator is counted
    // and the string has exactly the converted size.
    std::string out(WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr),
                    '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), static_cast<int>(out.size()),
                        nullptr, nullptr);
    return out;
}

// The placeholders a caller replaces: %s, {{product}}, XXX and the standalone X, Y, Z.
std::multiset<std::wstring> placeholders(const std::wstring& text) {
    // Group 1 is set only for a standalone letter, and the character before it is matched but left
    // out of the result. "XXX of Y" gives XXX and Y, while the X in "Xbox" gives nothing.
    static const std::wregex pattern(L"%s|\\{\\{product\\}\\}|XXX|(?:^|[^A-Za-z])([XYZ])(?![A-Za-z])");
    // A multiset lets a translation reorder its placeholders but not drop or repeat one.
    std::multiset<std::wstring> found;
    for (std::wsregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        found.insert((*it)[1].matched ? (*it)[1].str() : (*it)[0].str());
    return found;
}

std::set<std::wstring> identical_keys(const std::wstring& code) {
    // One key per line. Without such a file the set is empty, and then every text of the language
    // has to differ from the English one.
    std::ifstream in(TOLVO_SOURCE_DIR "/translator/table/" + narrow(code) + ".identical");
    std::set<std::wstring> keys;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) keys.insert(std::wstring(line.begin(), line.end()));
    return keys;
}

}  // namespace

TEST_F(BuiltInTable, HasTheLayoutTheTranslatorAndItsCallersExpect) {
    // 293 rows are the header and 292 key lines; 28 cells are the key and 27 languages.
    ASSERT_EQ(rows_.size(), 293u);
    for (const auto& row : rows_) ASSERT_EQ(row.size(), 28u) << narrow(row[0]);

    Row header = {L"LNG"};
    header.insert(header.end(), kCodes.begin(), kCodes.end());
    EXPECT_EQ(rows_[0], header);

    std::vector<std::wstring> keys;
    for (size_t r = 1; r < rows_.size(); ++r) keys.push_back(rows_[r][0]);
    std::vector<std::wstring> expected;
    for (const auto& k : kKeys) {
        expected.push_back(k);
        // This key stands on two consecutive lines, which is why 292 key lines hold only 291
        // different keys.
        if (k == L"LNGADDEMAILTOEXISTINGCONTACT") expected.push_back(k);
    }
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(std::set<std::wstring>(keys.begin(), keys.end()).size(), 291u);

    for (const auto& [code, key] : kEmptyCells) {
        for (size_t r = 1; r < rows_.size(); ++r) {
            if (rows_[r][0] == key) {
                EXPECT_EQ(column_text(r, code), L"") << narrow(code + L" " + key);
            }
        }
    }

    // The texts that callers test for or fill in.
    const std::pair<std::wstring, std::wstring> english[] = {
        {L"LNGFORCEDUPGRADE", L"There is a new version of {{product}} available. You have to upgrade!"},
        {L"LNGWILLREMOVETEC", L"This will remove the  {{product}} from your computer! Are you sure?"},
        {L"LNGSENDINVITATION", L"Share Tolvo with a Friend"},
        {L"LNGOK", L"OK"},
    };
    for (const auto& [key, text] : english) {
        for (size_t r = 1; r < rows_.size(); ++r) {
            if (rows_[r][0] == key) {
                EXPECT_EQ(rows_[r][1], text);
            }
        }
    }
}

TEST_F(BuiltInTable, EveryLanguageTranslatesEveryTextWithItsPlaceholders) {
    // Starts at 1 because column 0 of kCodes is English, the text the others are compared with.
    for (size_t c = 1; c < kCodes.size(); ++c) {
        const std::wstring& code = kCodes[c];
        const std::set<std::wstring> same = identical_keys(code);
        const bool right_to_left = code == L"ar" || code == L"he";
        for (size_t r = 1; r < rows_.size(); ++r) {
            const std::wstring& key = rows_[r][0];
            const std::wstring& english = rows_[r][1];
            const std::wstring& text = rows_[r][c + 1];
            const std::string where = narrow(code + L" " + key);
            if (kEmptyCells.count({code, key})) continue;
            // Must stay fatal: front() and back() below need a text that is not empty.
            ASSERT_FALSE(text.empty()) << where;
            if (!same.count(key)) {
                EXPECT_NE(text, english) << where << " is not translated";
            }
            // Compares which placeholders occur and how often, not where they stand.
            EXPECT_EQ(placeholders(text), placeholders(english)) << where << ": " << narrow(text);
            // The rows were split at CR LF pairs and tabs, so what can still turn up here is a
            // lone CR or LF, and ParseTable would end the line there.
            EXPECT_EQ(text.find_first_of(L"\r\n\t"), std::wstring::npos) << where;
            // Both texts must begin with a blank or neither may; the next check does the same for
            // the end.
            EXPECT_EQ(text.front() == L' ', english.front() == L' ') << where << ": leading blank";
            EXPECT_EQ(text.back() == L' ', english.back() == L' ') << where << ": trailing blank";
            if (right_to_left) {
                EXPECT_EQ(text.find_first_of(L"\x200E\x200F\x202A\x202B\x202C\x202D\x202E\x2066\x2067\x2068\x2069"),
                          std::wstring::npos)
                    << where << " holds a direction mark";
            }
        }
    }
}
