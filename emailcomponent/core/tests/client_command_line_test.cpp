// The one command line the component starts the client with: nothing in the URI may end
// the quoted "/uri:" parameter or add an argument of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emailcomponent/core/client_command_line.h"
#include "emailcomponent/core/tests/tec_fixture.h"

namespace {

// Builds command lines without starting a process. ClientCommandLine puts the executable's path
// and the "/uri:" parameter in quotes, or gives no result when it refuses. The hostile cases are
// split back into arguments, so they are judged by what a started program would receive rather
// than by their text.
TEST(ClientCommandLine, PlainUriPassesUnchanged) {
    auto line = tec::ClientCommandLine(L"C:\\Program Files\\Tolvo\\tolvo.exe", L"tolvo:someone?call");
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, L"\"C:\\Program Files\\Tolvo\\tolvo.exe\" \"/uri:tolvo:someone?call\"");
}

TEST(ClientCommandLine, HostileUrisStayOneParameter) {
    const std::wstring hostile[] = {
        L"tolvo:a\" /sendto: C:\\secret.txt",
        L"tolvo:a&b?call&origin=OLTB x",
        L"tolvo:a\\\" /register",
        L"tolvo:a\\",
        std::wstring(L"tolvo:a\r\n/nosplash\t\x01\x7f"),
        L"tolvo:" + std::wstring(10000, L'"'),
    };
    for (const auto& uri : hostile) {
        auto line = tec::ClientCommandLine(L"C:\\Tolvo\\tolvo.exe", uri);
        if (!line) continue;  // refused: too long
        auto args = tec::testing::SplitCommandLine(*line);
        ASSERT_EQ(args.size(), 2u) << "line " << *line;
        EXPECT_EQ(args[0], L"C:\\Tolvo\\tolvo.exe");
        // A search backwards from position 0 can only match at the start, so 0 means the argument
        // begins with "/uri:".
        EXPECT_EQ(args[1].rfind(L"/uri:", 0), 0u);
        // A backslash left at the end would escape the closing quote.
        EXPECT_EQ(args[1].find_first_of(L"\"\\\r\n\t"), std::wstring::npos) << "argument " << args[1];
    }
}

TEST(ClientCommandLine, EncodesQuotesBackslashesAndControlCharacters) {
    // Space and ampersand may stay, as the quotes hold them together; the quote, code 0x22,
    // becomes %22.
    EXPECT_EQ(tec::EncodeUriForCommandLine(L"a\"b\\c\nd e&f"), L"a%22b%5Cc%0Ad e&f");
}

TEST(ClientCommandLine, LongUriFitsOrIsRefused) {
    auto line = tec::ClientCommandLine(L"C:\\Tolvo\\tolvo.exe", L"tolvo:" + std::wstring(10000, L'a'));
    ASSERT_TRUE(line);
    EXPECT_FALSE(tec::ClientCommandLine(L"C:\\Tolvo\\tolvo.exe", std::wstring(40000, L'a')));
}

TEST(ClientCommandLine, ExecutablePathThatCouldBreakTheQuotesIsRefused) {
    EXPECT_FALSE(tec::ClientCommandLine(L"", L"tolvo:a"));
    EXPECT_FALSE(tec::ClientCommandLine(L"C:\\a\"b.exe", L"tolvo:a"));
    // The last backslash would stand before the closing quote and escape it.
    EXPECT_FALSE(tec::ClientCommandLine(L"C:\\dir\\", L"tolvo:a"));
}

}  // namespace
