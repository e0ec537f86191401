/*
 * Tests the table parser, the translator built on it and the path classifier on texts held in
 * memory, without COM, files or resources. The parser and classifier tests are lists of cases run
 * through one loop, so a new rule usually needs only a new case. Parser cases compare the whole
 * map, which means that an entry too many fails as surely as a missing one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "translator/language_table.h"
#include "translator/table_path.h"

using namespace Common::LanguageTranslator;

namespace {

// Starts from an empty map each time, since ParseTable adds to the map it is given and would carry
// entries from one case into the next.
TextMap parse(const std::wstring& text, const std::wstring& language) {
    TextMap map;
    ParseTable(text.data(), text.size(), language, map);
    return map;
}

}  // namespace

TEST(ParseTable, ReadsOneColumnWithItsFallbacks) {
    struct Case {
        const char* what;
        std::wstring text;
        std::wstring language;
        TextMap expected;
    };
    const std::wstring bom = L"\xFEFF";
    // The header line is stored like any other, so most expected maps hold LNG with the language
    // code as its text. In the short-row case fr is column 3, but the K1 row ends at column 1 and
    // the K2 row at column 2, so both keys get the fallback. The keyless header stores nothing yet
    // still selects column 1.
    const Case cases[] = {
        {"last line without a break is lost", L"LNG\ten\r\nKEY\tText", L"en", {{L"LNG", L"en"}}},
        {"lone CR and lone LF end lines, blank lines skipped",
         L"\n\r\nLNG\ten\rK1\tA\n\n\nK2\tB\r\n", L"en", {{L"LNG", L"en"}, {L"K1", L"A"}, {L"K2", L"B"}}},
        {"header matching is case-sensitive", L"LNG\ten\r\nLNGCALL\tCall\r\n", L"EN",
         {{L"LNG", L"EN::LNG"}, {L"LNGCALL", L"EN::LNGCALL"}}},
        {"an empty cell gives the fallback", L"LNG\ten\tde\r\nK1\tA\t\r\n", L"de", {{L"LNG", L"de"}, {L"K1", L"de::K1"}}},
        {"the same row read for another column", L"LNG\ten\tde\r\nK1\tA\t\r\n", L"en", {{L"LNG", L"en"}, {L"K1", L"A"}}},
        {"a short row gives the fallback", L"LNG\ten\tde\tfr\r\nK1\tA\r\nK2\tB\tC\r\n", L"fr",
         {{L"LNG", L"fr"}, {L"K1", L"fr::K1"}, {L"K2", L"fr::K2"}}},
        {"a row without a key stores nothing", L"LNG\ten\r\n\tA\r\nK\tB\r\n", L"en", {{L"LNG", L"en"}, {L"K", L"B"}}},
        {"a keyless first line is still the header", L"\ten\r\nK\tB\r\n", L"en", {{L"K", L"B"}}},
        {"the last of duplicated keys wins", L"LNG\ten\r\nK\tfirst\r\nK\tsecond\r\n", L"en",
         {{L"LNG", L"en"}, {L"K", L"second"}}},
        {"empty cells count as columns", L"LNG\t\ten\r\nK\tX\tY\r\n", L"en", {{L"LNG", L"en"}, {L"K", L"Y"}}},
        {"the first matching header cell wins", L"LNG\ten\ten\r\nK\tA\tB\r\n", L"en", {{L"LNG", L"en"}, {L"K", L"A"}}},
        {"no quoting or trimming", L"LNG\ten\r\n K \t\"a, b\" \r\n", L"en", {{L"LNG", L"en"}, {L" K ", L"\"a, b\" "}}},
        {"byte order marks at the start are skipped", bom + bom + L"LNG\ten\r\nK\t" + bom + L"x\r\n", L"en",
         {{L"LNG", L"en"}, {L"K", bom + L"x"}}},
        {"empty text", L"", L"en", {}},
        {"only byte order marks", bom + bom, L"en", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse(c.text, c.language), c.expected) << c.what;
}

TEST(Translator, FindsKeysAndGivesAbsentKeysBack) {
    const std::wstring text = L"LNG\ten\tde\r\nLNGCALL\tCall\tAnrufen\r\n";
    auto translator = CreateFromBuffer(L"de", text.data(), text.size());
    ASSERT_TRUE(translator);
    EXPECT_EQ(translator->LanguageID(), L"de");

    bool found = false;
    EXPECT_EQ(translator->Find(L"LNGCALL", found), L"Anrufen");
    EXPECT_TRUE(found);
    // The result refers to the temporary key, which lives until the end of this statement, long
    // enough for the comparison.
    EXPECT_EQ(translator->Find(L"LNGMISSING", found), L"LNGMISSING");
    EXPECT_FALSE(found);
    EXPECT_EQ(translator->Translate(L"lngcall"), L"lngcall");  // keys are case-sensitive
}

TEST(ClassifyTablePath, ChoosesTheSource) {
    using Kind = TableSource::Kind;
    struct Case {
        std::wstring path;
        Kind kind;
        bool rcdata;
        std::wstring type, name;
    };
    // "res:/x" has six characters, as many as the prefix, so its length alone makes it a file. In
    // "LANG\\tables/de" only the first separator splits.
    const Case cases[] = {
        {L"", Kind::BuiltIn, false, L"", L""},
        {L"res://", Kind::File, false, L"", L""},
        {L"res:/x", Kind::File, false, L"", L""},
        {L"C:\\tables\\lang.txt", Kind::File, false, L"", L""},
        {L"RES://#201", Kind::Resource, true, L"", L"#201"},
        {L"Res://TABLE", Kind::Resource, true, L"", L"TABLE"},
        {L"res://RT_RCDATA/#201", Kind::Resource, true, L"", L"#201"},
        {L"res://rt_rcdata/#201", Kind::Resource, false, L"rt_rcdata", L"#201"},
        {L"res://LANG\\tables/de", Kind::Resource, false, L"LANG", L"tables/de"},
        {L"res://#10/x", Kind::Resource, false, L"#10", L"x"},
        {L"res://LANG/", Kind::Invalid, false, L"", L""},
        {L"res://LANG\\", Kind::Invalid, false, L"", L""},
    };
    for (const auto& c : cases) {
        const TableSource s = ClassifyTablePath(c.path);
        EXPECT_EQ(s.kind, c.kind) << std::string(c.path.begin(), c.path.end());
        // Type and name mean something for resources only; in the other cases the expected values
        // are not compared.
        if (s.kind != Kind::Resource) continue;
        EXPECT_EQ(s.rcdata_type, c.rcdata);
        EXPECT_EQ(s.type, c.type);
        EXPECT_EQ(s.name, c.name);
    }
}
