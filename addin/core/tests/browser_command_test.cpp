/*
 * Checks how the program is taken out of an open command and how an address becomes a parameter; a
 * command whose program cannot be told apart is expected back whole.
 */
#include <gtest/gtest.h>

#include "addin/core/browser_command.h"

namespace {

TEST(BrowserCommand, ProgramOfTheOpenCommand) {
    struct Case {
        const wchar_t *command, *program;
    } cases[] = {
        {L"\"C:\\Program Files\\Web\\web.exe\" -nohome \"%1\"", L"C:\\Program Files\\Web\\web.exe"},
        {L"C:\\Web\\web.exe -nohome", L"C:\\Web\\web.exe"},
        {L"C:\\Web\\web.exe", L"C:\\Web\\web.exe"},
        {L"winebrowser -nohome", L"winebrowser -nohome"},
        {L"\"unclosed", L"\"unclosed"},
        {L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.program, addin::browser_program_of(c.command)) << c.command;
}

TEST(BrowserCommand, TheAddressIsOneQuotedParameter) {
    EXPECT_EQ(L"\"http://example.com/a b?c=1&d\"", addin::browser_parameters(L"http://example.com/a b?c=1&d"));
    // A quote inside the address would end the parameter early and turn the rest into switches.
    EXPECT_FALSE(addin::browser_parameters(L"http://x/\" --load-extension=evil"));
}

}  // namespace
