// The actions dialogs' rules without windows: the call-origin tag, the targets a
// conference may call, the client's command line read back as the platform splits it,
// the send-message recipients and the add-e-mail limits.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dlgactions/action_rules.h"

using namespace dlgactions;

namespace {

// Splits the line with the platform's own parser, so the tests compare against what a started
// process would see. The strings share one block with the array, so they are copied before it is
// freed.
std::vector<std::wstring> argv_of(const std::wstring& line) {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::wstring> out(args, args + count);
    LocalFree(args);
    return out;
}

}  // namespace

// The match checked last wins, wherever it stands in the name: "Outlook" beats "Thunderbird", and
// "Express" beats both, even in "Express Thunderbird". Lower-case "outlook" matches nothing.
TEST(ActionsCallOrigin, LastCaseSensitiveMatchWins) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"Outlook", L"OLTB"},          {L"Outlook Express", L"OETB"}, {L"Thunderbird", L"TBTB"},
        {L"outlook", L""},              {L"", L""},                    {L"Thunderbird Outlook", L"OLTB"},
        {L"Express Thunderbird", L"OETB"},
    };
    for (const auto& [name, tag] : cases) EXPECT_EQ(tag, call_origin_tag(name)) << name;
    EXPECT_EQ(L"tolvo:alice;+123?call&origin=OLTB", conference_uri(L"alice;+123", L"OLTB"));
    // An empty tag keeps the parameter and leaves its value empty.
    EXPECT_EQ(L"tolvo:alice;bob?call&origin=", conference_uri(L"alice;bob", L""));
}

// A ";" would add a target, and "?", "&" or "#" would start another part of the URI. Blank-only
// text, quotes and control characters, including 0x7f and 0x85, are refused too. Blanks, brackets
// and a text-direction mark inside a number pass.
TEST(ActionsTargets, RefusesWhatWouldAddTargetsOrParameters) {
    for (const wchar_t* good : {L"alice", L"+123", L"+1 (555) 123-4567", L"john.smith", L"1\u202e2"})
        EXPECT_TRUE(is_callable_target(good)) << good;
    for (const std::wstring& bad : {std::wstring(L""), std::wstring(L"   "), std::wstring(L"12;34"),
                                   std::wstring(L"1?call"), std::wstring(L"1&x=y"), std::wstring(L"1#2"),
                                   std::wstring(L"1\"2"), std::wstring(L"1\r\n2"), std::wstring(L"1\t2"),
                                   std::wstring(L"1\x7f"), std::wstring(L"1\x85")})
        EXPECT_FALSE(is_callable_target(bad)) << bad;
}

TEST(ActionsClientCommandLine, PathQuotedAndOneExactUriArgument) {
    const std::wstring path = L"C:\\Program Files\\Tolvo Phone\\tolvo.exe";
    // The awkward cases are quotes, backslashes before a quote, and a backslash at the end, which
    // unless doubled would escape the closing quote. The empty URI must still arrive as the
    // argument "/uri:".
    const std::wstring uris[] = {L"tolvo:alice;+123?call&origin=OLTB", L"tolvo:a\"b /x", L"tolvo:a\\", L"tolvo:a\\\"b",
                                 L"tolvo:\\\\\"\\", L""};
    for (const std::wstring& uri : uris) {
        const auto line = client_command_line(path, uri);
        ASSERT_TRUE(line) << uri;
        const auto argv = argv_of(*line);
        ASSERT_EQ(2u, argv.size()) << *line;
        EXPECT_EQ(path, argv[0]);
        EXPECT_EQ(L"/uri:" + uri, argv[1]) << *line;
    }
    EXPECT_EQ(L"\"C:\\Program Files\\Tolvo Phone\\tolvo.exe\" \"/uri:tolvo:alice;+123?call&origin=OLTB\"",
              *client_command_line(path, L"tolvo:alice;+123?call&origin=OLTB"));
    // No line is built for an empty path or for one holding a quote or a line break.
    EXPECT_FALSE(client_command_line(L"", L"tolvo:a"));
    EXPECT_FALSE(client_command_line(L"C:\\a\"b.exe", L"tolvo:a"));
    EXPECT_FALSE(client_command_line(L"C:\\a\nb.exe", L"tolvo:a"));
    // 40000 digits exceed the 32767 characters Windows allows for a command line; 10000 fit.
    EXPECT_FALSE(client_command_line(path, L"tolvo:" + std::wstring(40000, L'1')));
    EXPECT_TRUE(client_command_line(path, L"tolvo:" + std::wstring(10000, L'1')));
}

// In "alice; bob;" the blank before bob is trimmed and the empty piece after the last ";" is
// dropped, while the blank inside "a b" stays. "me" is kept: leaving out the signed-in user is
// left to the send window.
TEST(ActionsRecipients, SplitAtSemicolonsTrimmedEmptyOnesLeftOut) {
    EXPECT_EQ((std::vector<std::wstring>{L"alice", L"bob"}), split_recipients(L"alice; bob;"));
    EXPECT_EQ((std::vector<std::wstring>{L"me", L"alice"}), split_recipients(L"me;alice"));
    EXPECT_EQ((std::vector<std::wstring>{L"a b"}), split_recipients(L" ;; a b ; "));
    EXPECT_TRUE(split_recipients(L"   ").empty());
    EXPECT_TRUE(split_recipients(L"").empty());
}

TEST(ActionsEmailLimit, CapsPerHost) {
    struct Case {
        int largest;
        const wchar_t* host;
        int columns, max_count;
    };
    // Columns are the largest address count, cut at the host's cap; max_count is one more than the
    // largest count, cut at the same cap. Outlook caps at 3, so 5 gives 3 and 3 while 1 gives 1
    // and 2. Thunderbird caps at 2. Outlook Express and other hosts have no cap here, so 5 gives 5
    // and 6. Upper and lower case do not matter.
    const Case cases[] = {
        {5, L"Outlook", 3, 3},         {1, L"Outlook", 1, 2},         {5, L"Outlook Express", 5, 6},
        {2, L"Thunderbird", 2, 2},     {1, L"Thunderbird", 1, 2},     {4, L"my thunderbird", 2, 2},
        {0, L"Outlook", 0, 1},         {7, L"Other", 7, 8},           {3, L"OUTLOOK", 3, 3},
    };
    for (const Case& c : cases) {
        const EmailLimit limit = email_limit(c.largest, c.host);
        EXPECT_EQ(c.columns, limit.columns) << c.host << " " << c.largest;
        EXPECT_EQ(c.max_count, limit.max_count) << c.host << " " << c.largest;
    }
    // Three times 2180 is 6540, which leaves 180 of the 6720 unused. For 1 and 0 there is no width
    // to give.
    EXPECT_EQ(2180, email_column_width(6720, 3));
    EXPECT_FALSE(email_column_width(6720, 1));
    EXPECT_FALSE(email_column_width(6720, 0));
}

TEST(ActionsStatusBitmaps, NamedByStatus) {
    EXPECT_EQ(L"TolvoOnline.bmp", fncOnlineStatusToBitmapFileName(1));
    EXPECT_EQ(L"TOLVOOFFLINEVOICEMAIL.BMP", fncOnlineStatusToBitmapFileName(9));
    // 5 and 7 lie between the two known values above, so the fallback covers gaps as well as
    // numbers outside the range.
    for (long other : {-2L, 5L, 7L, 10L}) EXPECT_EQ(L"TOLVOUNKNOWN.BMP", fncOnlineStatusToBitmapFileName(other));
}
