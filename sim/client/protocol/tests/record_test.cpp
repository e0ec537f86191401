/*
 * Checks the text form of a record: KEY=value words separated by one blank, with separators inside
 * values percent-encoded so that FormatRecord's output parses back to the same record.
 */
#include "sim/client/protocol/record.h"

#include <gtest/gtest.h>

namespace tolvo {
namespace {

TEST(Record, ValuesNeverHoldSeparators) {
    EXPECT_EQ(L"Smith%2C%20John%3B%25%3D", EncodeValue(L"Smith, John;%="));
    EXPECT_EQ(L"line%0Abreak", EncodeValue(L"line\nbreak"));
    EXPECT_EQ(L"M\u00FCller+49@x.org", EncodeValue(L"M\u00FCller+49@x.org"));
}

TEST(Record, FormatsAndParsesBack) {
    const Record record = {{L"FULLNAME", L"Alice Smith"}, {L"CITY", L""}, {L"EMAILS", L"a@x,b@y"}};
    const std::wstring words = FormatRecord(record);
    EXPECT_EQ(L"FULLNAME=Alice%20Smith CITY= EMAILS=a@x%2Cb@y", words);
    EXPECT_EQ(record, ParseRecord(words));
    EXPECT_EQ(L"a@x,b@y", FindField(*ParseRecord(words), L"EMAILS"));
    EXPECT_FALSE(FindField(record, L"HOMEPAGE"));
}

// Escapes must be complete hex pairs and decode to valid UTF-8; C0 80 is an overlong form. A
// double blank leaves an empty word, which is refused too.
TEST(Record, MalformedWordsAreRefused) {
    const wchar_t* const bad[] = {L"NOEQUALS", L"=value", L"K=%4", L"K=%G0", L"K=%C0%80", L"A=1  B=2"};
    for (const wchar_t* words : bad) EXPECT_FALSE(ParseRecord(words)) << testing::PrintToString(std::wstring(words));
    EXPECT_EQ(Record{}, ParseRecord(L""));
}

}  // namespace
}  // namespace tolvo
