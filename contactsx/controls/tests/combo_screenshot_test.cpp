// The demo's picture of the dropped-down combo: the selected item has the system's
// highlight colour behind its text and the online icon at its left, read back from the
// saved image.
#include <windows.h>

#include <gtest/gtest.h>

#include "contactsx/controls/tests/combo_screenshot.h"
#include "sim/client/testing/client_process.h"
#include "sim/outlook/host/driver/saved_image.h"

namespace TCX {
namespace {

TEST(ComboScreenshot, TheSelectedItemIsHighlightedWithItsIconAtTheLeft) {
    tolvo::testing::ClientProcess client(L"" TOLVO_BINARY_DIR "/bin/tolvo.exe",
                                         L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini");
    ASSERT_TRUE(client.Start(L" /noannounce", 10000));
    CreateDirectoryW(TOLVO_BINARY_DIR L"/screenshots", nullptr);
    const std::wstring image = TOLVO_BINARY_DIR L"/screenshots/tcx-combo-checked.png";
    const auto shot = testing::TakeComboScreenshot(image);
    ASSERT_TRUE(shot.error.empty()) << ::testing::PrintToString(shot.error);

    const sim::outlook::driver::SavedImage picture(image);
    ASSERT_TRUE(picture.loaded());
    const RECT& item = shot.selected_item;
    ASSERT_LT(item.left + 40, item.right);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // Behind the text: right of it, and along the item's top line.
    EXPECT_EQ(highlight, picture.colour(item.right - 3, (item.top + item.bottom) / 2));
    EXPECT_EQ(highlight, picture.colour(item.left + 30, item.top));
    // The online icon's centre, as the list shows it.
    const RECT& icon = shot.icon;
    EXPECT_EQ(RGB(40, 184, 40), picture.colour((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2));
}

}  // namespace
}  // namespace TCX
