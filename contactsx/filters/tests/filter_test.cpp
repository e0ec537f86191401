// Filters, the regular-expression wrapper and display templates.
#include <gtest/gtest.h>

#include "contactsx/filters/column_helper.h"
#include "contactsx/filters/filter_helper.h"
#include "contactsx/filters/reg_exp.h"

namespace {

using TolvoPNRImpl::RegExp;
using Utils::CColumnHelper;
using Utils::TFilterHelper;

// One object is compiled again and again, so each Compile has to replace the expression before it,
// case flag included.
TEST(RegExp, SearchesAnywhereWithoutCase) {
    RegExp expression;
    EXPECT_FALSE(expression.Search(L"anything")) << "an empty expression finds nothing";
    ASSERT_TRUE(expression.Compile(L"bob"));
    EXPECT_TRUE(expression.Search(L"Big BOBby"));
    // The search may start anywhere but adds or skips nothing: the blank inside "bo b" breaks the
    // match.
    EXPECT_FALSE(expression.Search(L"bo b"));
    ASSERT_TRUE(expression.Compile(L"^(de|at)$"));
    EXPECT_TRUE(expression.Search(L"DE"));
    // "des" starts with "de", but the closing anchor demands that the text end there.
    EXPECT_FALSE(expression.Search(L"des"));
    ASSERT_TRUE(expression.Compile(L"ü"));
    EXPECT_TRUE(expression.Search(L"MÜLLER")) << "case folding beyond ASCII";
    ASSERT_TRUE(expression.Compile(L"Bob", true));
    EXPECT_FALSE(expression.Search(L"bob")) << "case-sensitive on request";
    // The copy is const, so Search has to work without changing the wrapper.
    const RegExp copy = expression;
    EXPECT_TRUE(copy.Search(L"Bob")) << "copies share the compiled expression";
}

TEST(RegExp, NothingThrownLeavesTheWrapper) {
    RegExp expression;
    EXPECT_FALSE(expression.Compile(L"(unclosed"));
    EXPECT_FALSE(expression.IsCompiled());
    // The text repeats the pattern's own characters, so falling back to a plain text comparison
    // after the failed Compile would show up here.
    EXPECT_FALSE(expression.Search(L"(unclosed"));
    // The bounds are reversed, at least 2 but at most 1, which is a syntax error just as the open
    // group is.
    EXPECT_FALSE(expression.Compile(L"a{2,1}"));

    // Catastrophic backtracking: the engine gives up (it throws inside), which is "not found".
    ASSERT_TRUE(expression.Compile(L"(a+)+$"));
    // The nested quantifiers can divide n letters into groups in 2^(n-1) ways, so at this length
    // trying them all is out of the question.
    const std::wstring many_a(10000, L'a');
    // The first greedy attempt takes every letter and meets the end, so no backtracking is needed.
    EXPECT_TRUE(expression.Search(many_a));
    EXPECT_FALSE(expression.Search(many_a + L"b"));
    ASSERT_TRUE(expression.Compile(L"(a|aa)*c"));
    // The missing "c" forces the engine through the ways of cutting the run into ones and twos, a
    // second shape of the same blow-up.
    EXPECT_FALSE(expression.Search(std::wstring(10000, L'a') + L"b"));
}

TEST(RegExp, MatchIterationMovesPastEmptyMatches) {
    RegExp expression;
    ASSERT_TRUE(expression.Compile(L"x*"));
    std::vector<std::wstring> found;
    EXPECT_TRUE(expression.ForEachMatch(L"axxb", [&](const RegExp::Groups& groups) {
        found.push_back(groups[0]);
        return true;
    }));
    // The matches are empty before "a", "xx" at 1, empty at 3 before "b" and empty at 4, the end.
    // Without a step forward after an empty match the iteration would stay at 0 for good.
    EXPECT_EQ((std::vector<std::wstring>{L"", L"xx", L"", L""}), found);

    ASSERT_TRUE(expression.Compile(L"\\[(\\w+)\\]"));
    found.clear();
    expression.ForEachMatch(L"[a][b][c]", [&](const RegExp::Groups& groups) {
        // Group 1 is the name without its brackets; group 0 would be the whole match, "[a]".
        found.push_back(groups[1]);
        // After "a" the size is 1 and the iteration goes on; after "b" it is 2, so "[c]" is not
        // visited.
        return found.size() < 2;
    });
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"b"}), found) << "the callback stops the iteration";
}

// A filter and what it lets through: (field, value, passes).
struct FilterCase {
    const wchar_t* filter;
    // The result expected from ParseFilter.
    bool parses;
    std::vector<std::tuple<const wchar_t*, const wchar_t*, bool>> values;
};

TEST(FilterHelper, ParsesAndMatches) {
    // Conditions are searches without case, so "ECHO123" falls to != "echo", and a field without a
    // condition passes. Field names do respect case: a condition on [handle] leaves HANDLE alone.
    // Text between conditions is skipped. In the row with the later quote the pattern is a quote
    // and a blank, which the value x" y contains and x does not.
    const FilterCase cases[] = {
        {L"[HANDLE] != \"echo\"; [COUNTRY] = \"^(de|at)$\"",
         true,
         {{L"HANDLE", L"bob", true},
          {L"HANDLE", L"ECHO123", false},
          {L"COUNTRY", L"DE", true},
          {L"COUNTRY", L"at", true},
          {L"COUNTRY", L"dea", false},
          {L"CITY", L"anything", true}}},
        {L"[HANDLE]=\"bob\"", true, {{L"HANDLE", L"bobby", true}, {L"HANDLE", L"rob", false}}},
        {L"[HANDLE]<>\"bob\"", true, {{L"HANDLE", L"bobby", false}, {L"HANDLE", L"rob", true}}},
        {L"[HANDLE]!=\"bob\"", true, {{L"HANDLE", L"bobby", false}, {L"HANDLE", L"rob", true}}},
        {L"[handle]=\"bob\"", true, {{L"HANDLE", L"rob", true}, {L"handle", L"rob", false}}},
        {L"[HANDLE]=\"a\" garbage [CITY]=\"b\" ;;", true, {{L"HANDLE", L"xa", true}, {L"CITY", L"x", false}}},
        // An empty pair of quotes does not match; with a later quote the pattern runs up to it.
        {L"[HANDLE]=\"\"", false, {}},
        {L"[HANDLE]=\"\" \"", true, {{L"HANDLE", L"x\" y", true}, {L"HANDLE", L"x", false}}},
        {L"", true, {{L"HANDLE", L"anything", true}}},
    };
    for (const auto& c : cases) {
        // A fresh helper for each row keeps one filter's conditions out of the next.
        TFilterHelper helper;
        EXPECT_EQ(c.parses, helper.ParseFilter(c.filter)) << ::testing::PrintToString(std::wstring(c.filter));
        for (const auto& [field, value, passes] : c.values)
            EXPECT_EQ(passes, helper.MatchesFilter(field, value))
                << ::testing::PrintToString(std::wstring(c.filter)) << " " << ::testing::PrintToString(std::wstring(field))
                << "=" << ::testing::PrintToString(std::wstring(value));
    }
}

TEST(FilterHelper, ARefusedFilterLeavesTheOldOneInForce) {
    TFilterHelper helper;
    ASSERT_TRUE(helper.ParseFilter(L"[HANDLE]=\"^bob$\""));
    // The third entry is the telling one: its first condition is valid and only the second has a
    // bad range, so conditions may not be taken over until the whole filter has parsed.
    for (const wchar_t* refused : {L"HANDLE", L"[HANDLE]=\"(unclosed\"", L"[HANDLE]=\"a\";[CITY]=\"[z-a]\"",
                                   L"[HANDLE]=\"\"", L"[HAND LE]=\"x\""}) {
        EXPECT_FALSE(helper.ParseFilter(refused)) << ::testing::PrintToString(std::wstring(refused));
        // Text, condition count and matching are checked separately, since a half-done replacement
        // could change one without the others.
        EXPECT_EQ(L"[HANDLE]=\"^bob$\"", helper.FilterText());
        EXPECT_EQ(1u, helper.FilterConditions().size());
        EXPECT_TRUE(helper.MatchesFilter(L"HANDLE", L"BOB"));
        EXPECT_FALSE(helper.MatchesFilter(L"HANDLE", L"bobby"));
    }
    // An empty filter is accepted rather than refused, so it does clear the conditions and "bobby"
    // passes.
    EXPECT_TRUE(helper.ParseFilter(L""));
    EXPECT_TRUE(helper.FilterConditions().empty());
    EXPECT_TRUE(helper.MatchesFilter(L"HANDLE", L"bobby"));
}

TEST(FilterHelper, APatternThatBlowsUpIsNotFound) {
    TFilterHelper helper;
    ASSERT_TRUE(helper.ParseFilter(L"[HANDLE]=\"(a+)+$\""));
    EXPECT_TRUE(helper.MatchesFilter(L"HANDLE", std::wstring(10000, L'a')));
    EXPECT_FALSE(helper.MatchesFilter(L"HANDLE", std::wstring(10000, L'a') + L"b"));
    ASSERT_TRUE(helper.ParseFilter(L"[HANDLE]!=\"(a+)+$\""));
    // Giving up counts as not found, and != turns that into a pass.
    EXPECT_TRUE(helper.MatchesFilter(L"HANDLE", std::wstring(10000, L'a') + L"b"));
}

TEST(ColumnHelper, ExpandsBracketedNamesAfterTheStatusColumn) {
    // The leading empty field is the status column and is there even for an empty template. Names
    // keep their case and may hold "$"; a blank or a digit, as in [bad name] and [x1], drops the
    // entry, and words outside brackets are ignored.
    const std::pair<const wchar_t*, std::vector<std::wstring>> cases[] = {
        {L"[HANDLE][FULLNAME][DISPLAYNAME][TOLVOME][COUNTRY][CITY]",
         {L"", L"HANDLE", L"FULLNAME", L"DISPLAYNAME", L"TOLVOME", L"COUNTRY", L"CITY"}},
        {L"[$USERNAME] and some words", {L"", L"$USERNAME"}},
        {L"[$$status] [bad name] [x1] [city]", {L"", L"$$status", L"city"}},
        {L"", {L""}},
    };
    for (const auto& [text, fields] : cases) {
        CColumnHelper helper;
        EXPECT_TRUE(helper.ExpandTemplate(text));
        EXPECT_EQ(fields, helper.Fields()) << ::testing::PrintToString(std::wstring(text));
    }
}

}  // namespace
