// The line format of toolbar.log and its size rule.
#include <gtest/gtest.h>

#include "emailcomponent/core/log_line.h"

namespace {

// Formats given dates and texts: day, month and time are padded with zeros, the year with a space.
TEST(LogLine, FixedStampThenTextWithCrLf) {
    EXPECT_EQ(tec::FormatLogLine({5, 3, 2026, 7, 8, 9}, L"Disconnected"), L"05.03.2026 07:08:09 TEC: Disconnected\r\n");
    EXPECT_EQ(tec::FormatLogLine({31, 12, 999, 23, 59, 0}, L"a\nb"), L"31.12. 999 23:59:00 TEC: a\r\nb\r\n");
}

TEST(LogLine, DeletedOnlyAboveThreeHundredWholeKilobytes) {
    EXPECT_FALSE(tec::LogTooLarge(307200));
    // 308223 / 1024 is still 300 in whole numbers; 308224 is exactly 301 * 1024.
    EXPECT_FALSE(tec::LogTooLarge(308223));
    EXPECT_TRUE(tec::LogTooLarge(308224));
}

}  // namespace
