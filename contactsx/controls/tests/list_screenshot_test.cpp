// The demo's picture of the list: the selected row on RGB(132, 192, 252), and an online
// and an offline friend with different icons, read back from the saved image.
#include <windows.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "contactsx/controls/tests/list_screenshot.h"
#include "sim/client/testing/client_process.h"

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

    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&token, &input, nullptr));
    {
        auto picture = std::make_unique<Gdiplus::Bitmap>(image.c_str());
        ASSERT_EQ(Gdiplus::Ok, picture->GetLastStatus());
        auto colour = [&](LONG x, LONG y) {
            Gdiplus::Color c;
            picture->GetPixel(x, y, &c);
            return RGB(c.GetR(), c.GetG(), c.GetB());
        };
        // The selected row's background, right of its texts.
        const RECT& row = shot.selected_row;
        ASSERT_LT(row.left, row.right);
        EXPECT_EQ(RGB(132, 192, 252), colour(row.right - 3, (row.top + row.bottom) / 2));
        EXPECT_EQ(RGB(132, 192, 252), colour(row.left + 20, row.top + 1));
        // The icons' centres: the online friend's green, the offline friend's grey.
        auto centre = [&](const RECT& r) { return colour((r.left + r.right) / 2, (r.top + r.bottom) / 2); };
        EXPECT_EQ(RGB(40, 184, 40), centre(shot.online_icon));
        EXPECT_EQ(RGB(176, 176, 176), centre(shot.offline_icon));
        EXPECT_NE(centre(shot.online_icon), centre(shot.offline_icon));
    }
    Gdiplus::GdiplusShutdown(token);
}

}  // namespace
}  // namespace TCX
