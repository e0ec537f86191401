// The demo's picture of the list: the selected row on RGB(132, 192, 252), and an online
// and an offline friend with different icons, read back from the saved image.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>

#include "contactsx/controls/tests/list_screenshot.h"
#include "sim/client/testing/client_process.h"
#include "sim/outlook/host/driver/saved_image.h"

namespace TCX {
namespace {

TEST(ListScreenshot, TheSelectedRowIsBlueAndOnlineAndOfflineIconsDiffer) {
    tolvo::testing::ClientProcess client(L"" TOLVO_BINARY_DIR "/bin/tolvo.exe",
                                         L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini");
    ASSERT_TRUE(client.Start(L" /noannounce", 10000));
    CreateDirectoryW(TOLVO_BINARY_DIR L"/screenshots", nullptr);
    const std::wstring image = TOLVO_BINARY_DIR L"/screenshots/tcx-list-checked.png";
    const auto shot = testing::TakeListScreenshot(image);
    ASSERT_TRUE(shot.error.empty()) << ::testing::PrintToString(shot.error);

    const sim::outlook::driver::SavedImage picture(image);
    ASSERT_TRUE(picture.loaded());
    // The selected row's background, right of its texts.
    const RECT& row = shot.selected_row;
    ASSERT_LT(row.left, row.right);
    EXPECT_EQ(RGB(132, 192, 252), picture.colour(row.right - 3, (row.top + row.bottom) / 2));
    EXPECT_EQ(RGB(132, 192, 252), picture.colour(row.left + 20, row.top + 1));
    // The icons' centres: the online friend's green, the offline friend's grey.
    auto centre = [&](const RECT& r) { return picture.colour((r.left + r.right) / 2, (r.top + r.bottom) / 2); };
    EXPECT_EQ(RGB(40, 184, 40), centre(shot.online_icon));
    EXPECT_EQ(RGB(176, 176, 176), centre(shot.offline_icon));
    EXPECT_NE(centre(shot.online_icon), centre(shot.offline_icon));
}

}  // namespace
}  // namespace TCX
