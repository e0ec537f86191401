// The demo's picture of the simulated Outlook shows the smoke add-in's button face and its
// open drop-down menu: the picture's pixels are checked where each must be.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "sim/outlook/host/driver/demo_screenshot.h"
#include "sim/outlook/host/driver/saved_image.h"
#include "sim/outlook/host/tests/host_program_fixture.h"

namespace {

using namespace host_testing;

bool close_to(BYTE a, int b) { return std::abs(static_cast<int>(a) - b) <= 8; }

TEST_F(HostProgram, TheDemoPictureShowsTheButtonFaceAndItsDropDown) {
    start();
    // Kept in the build folder beside the demo's own picture, for a look when this fails.
    CreateDirectoryW(TOLVO_BINARY_DIR L"/screenshots", nullptr);
    const std::wstring image = TOLVO_BINARY_DIR L"/screenshots/host-toolbar-checked.png";
    const auto shot = sim::outlook::driver::take_demo_screenshot(*host_, image, kWaitMs);
    ASSERT_TRUE(shot.error.empty()) << narrow(shot.error);

    const sim::outlook::driver::SavedImage picture(image);
    ASSERT_TRUE(picture.loaded());
    const LONG width = picture.width(), height = picture.height();
    auto inside = [&](const RECT& r) { return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height; };

    // The face: the add-in's green circle, 16 x 16 at most, on the "Smoke" button.
    const RECT& button = shot.face_button;
    ASSERT_TRUE(inside(button)) << button.left << "," << button.top << " in " << width << "x" << height;
    long green = 0;
    RECT box{LONG_MAX, LONG_MAX, -1, -1};
    for (LONG y = button.top; y < button.bottom; ++y)
        for (LONG x = button.left; x < button.right; ++x) {
            const COLORREF c = picture.colour(x, y);
            if (!close_to(GetRValue(c), 0) || !close_to(GetGValue(c), 150) || !close_to(GetBValue(c), 60)) continue;
            ++green;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
        }
    EXPECT_GT(green, 100) << "the face's circle is on the button " << button.left << "," << button.top << "-"
                          << button.right << "," << button.bottom;
    EXPECT_LE(box.right - box.left, 16);
    EXPECT_LE(box.bottom - box.top, 16);
    // Its corners are clear: the mask's white pixels show the button behind the face.
    if (green > 0) {
        const COLORREF corner = picture.colour(box.left, box.top);
        EXPECT_FALSE(close_to(GetGValue(corner), 150) && close_to(GetRValue(corner), 0)) << "the mask clears the corners";
    }

    // The drop-down: a menu over the window, with its entries' text on the menu colour.
    const RECT& menu = shot.menu;
    ASSERT_TRUE(inside(menu)) << "the menu opens inside the window";
    EXPECT_GE(menu.top, button.top) << "below the toolbar's top";
    const COLORREF face = GetSysColor(COLOR_MENU);
    long background = 0, ink = 0, all = 0;
    for (LONG y = menu.top + 2; y < menu.bottom - 2; ++y)
        for (LONG x = menu.left + 2; x < menu.right - 2; ++x) {
            const COLORREF c = picture.colour(x, y);
            ++all;
            if (close_to(GetRValue(c), GetRValue(face)) && close_to(GetGValue(c), GetGValue(face)) &&
                close_to(GetBValue(c), GetBValue(face)))
                ++background;
            else if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 200)
                ++ink;
        }
    EXPECT_GT(background * 2, all) << "mostly the menu's own colour";
    EXPECT_GT(ink, 20) << "with the entries' text on it";
}

}  // namespace
