// The control channel's text format: fields survive any text, replies read back as
// written, numbers parse as the requests give them.
#include <gtest/gtest.h>

#include "sim/outlook/host/protocol/control_protocol.h"

namespace sim::outlook::protocol {
namespace {

// Each case goes through join_fields() and back. The joined text must hold no raw line break,
// because a break inside a field would end the line early.
TEST(ControlProtocol, FieldsCarryAnyTextThroughALine) {
    const Fields cases[] = {
        {L"ping"},
        {L""},
        {L"", L""},
        {L"press", L"explorer", L"Tools/Check for updates"},
        {L"tab\there", L"line\r\nbreak", L"back\\slash", L"\\t is not a tab"},
        {L"trailing\\", L"\\"},
        {L"\u00e9t\u00e9 \u2122"},
    };
    for (const Fields& fields : cases) {
        const std::wstring line = join_fields(fields);
        EXPECT_EQ(line.find_first_of(L"\r\n"), std::wstring::npos);
        // One empty field and two empty fields must stay apart, and a backslash at the end of a
        // field must not swallow what follows it.
        EXPECT_EQ(split_fields(line), fields);
    }
    // A line holds at least one field: an empty line is one empty field.
    EXPECT_EQ(split_fields(L""), Fields{L""});
}

TEST(ControlProtocol, EscapesAreReadAsWritten) {
    EXPECT_EQ(escape_field(L"a\tb\\c\nd"), L"a\\tb\\\\c\\nd");
    EXPECT_EQ(unescape_field(L"a\\tb\\\\c\\nd"), L"a\tb\\c\nd");
    // What no writer produces stays as it is.
    EXPECT_EQ(unescape_field(L"\\x and \\"), L"\\x and \\");
}

// A tab inside a cell must come back as text, not as a further cell, and a row of one empty field
// must not vanish.
TEST(ControlProtocol, RepliesReadBackWithTheirRows) {
    Reply written = Reply::success(L"12.0.0.6423");
    written.row({L"button", L"Smoke", L"Smoke (smoke\ttest)"}).row({L""});
    auto read = parse_reply(format_reply(written));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->ok);
    EXPECT_EQ(read->message, L"12.0.0.6423");
    ASSERT_EQ(read->rows.size(), 2u);
    EXPECT_EQ(read->rows[0], (Fields{L"button", L"Smoke", L"Smoke (smoke\ttest)"}));
    EXPECT_EQ(read->rows[1], (Fields{L""}));

    auto failure = parse_reply(format_reply(Reply::failure(L"no open window x\nfor close")));
    ASSERT_TRUE(failure);
    EXPECT_FALSE(failure->ok);
    EXPECT_EQ(failure->message, L"no open window x\nfor close");
    EXPECT_TRUE(failure->rows.empty());

    // Text that is no reply gives no value at all, which differs from a well-formed reply whose ok
    // is false.
    EXPECT_FALSE(parse_reply(L""));
    EXPECT_FALSE(parse_reply(L"okay\tthen"));
}

// The whole text must be a number: "12a" is refused, not read as 12. 0X1f gives 1 * 16 + 15 = 31,
// and 0x80004005 stays positive because the result is wider than 32 bits.
TEST(ControlProtocol, NumbersAreDecimalOrHexadecimal) {
    struct Case {
        const wchar_t* text;
        std::optional<long long> expected;
    };
    const Case cases[] = {
        {L"0", 0},           {L"131222", 131222}, {L"0x80004005", 0x80004005LL}, {L"0X1f", 31},
        {L"-5", -5},         {L"", std::nullopt}, {L"0x", std::nullopt},         {L"12a", std::nullopt},
        {L" 1", std::nullopt}, {L"--1", std::nullopt}, {L"+1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_number(c.text), c.expected) << "text: " << c.text;
}

}  // namespace
}  // namespace sim::outlook::protocol
