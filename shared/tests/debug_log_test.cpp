/*
 * Checks the debug log from the switch that turns it on, through the layout of one line, to the
 * file on disk. The file test writes a real log beside the module and deletes it before and after,
 * so it needs a writable module folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "shared/runtime/debug_log.h"

namespace {

std::string read_file(const std::wstring& path) {
    // Binary mode keeps CR LF as written, which the line-end checks rely on. The path is narrowed
    // character by character, so it has to be ASCII.
    std::ifstream in(std::string(path.begin(), path.end()), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DebugLog, TheSwitchIsComparedInLowerCase) {
    EXPECT_TRUE(shared::is_debug_switch(L"tracelogon7351"));
    EXPECT_TRUE(shared::is_debug_switch(L"TRACELOGON7351"));
    EXPECT_FALSE(shared::is_debug_switch(L""));
    EXPECT_FALSE(shared::is_debug_switch(L"1"));
}

TEST(DebugLog, LinesCarryTheNameTheTimeAndTheText) {
    SYSTEMTIME when{};
    when.wYear = 2009;
    when.wMonth = 12;
    when.wDay = 18;
    when.wHour = 9;
    when.wMinute = 30;
    const std::wstring line = shared::debug_log_line(L"Tolvo", when, L"Reading the settings");
    EXPECT_EQ(0u, line.find(L"Tolvo\t"));
    // Only the year is looked for, so the order of day and month is left open.
    EXPECT_NE(std::wstring::npos, line.find(L"2009"));
    const std::wstring tail = L"\tReading the settings\r\n";
    ASSERT_GT(line.size(), tail.size());
    EXPECT_EQ(tail, line.substr(line.size() - tail.size()));
}

TEST(DebugLog, StepsAreAppendedBesideTheModuleOnlyWhenOn) {
    // A log left by an earlier run would make the check for a missing file fail.
    shared::delete_debug_log();
    shared::DebugLog off(L"Tolvo", false);
    off.write(L"not written");
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(off.path().c_str()));

    shared::DebugLog on(L"Tolvo", true);
    EXPECT_EQ(shared::module_folder() + L"T4OLog.txt", on.path());
    on.write(L"first step");
    on.write(L"");
    on.write(L"second step");
    const std::string text = read_file(on.path());
    EXPECT_NE(std::string::npos, text.find("\tfirst step\r\nTolvo\t"));
    const std::string last = "\tsecond step\r\n";
    // find gives the first match, so equality means the second step occurs once and ends the file.
    EXPECT_EQ(text.size() - last.size(), text.find(last));
    shared::delete_debug_log();
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(on.path().c_str()));
}

}  // namespace
