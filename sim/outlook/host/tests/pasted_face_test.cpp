// A face a button took with PasteFace, as the toolbar's image list draws it.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "kit/win/gdi.h"
#include "sim/outlook/host/face_image.h"
#include "sim/outlook/host/model_bars.h"
#include "sim/outlook/model/tests/dib_bytes.h"
#include "sim/outlook/model/tests/model_fixture.h"

using namespace testing_outlook;
using namespace sim::outlook::host;

namespace {

// The image drawn over a background colour, 0x00RRGGBB pixels from the top.
Pixels drawn(HIMAGELIST images, int index, std::uint32_t background) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kFaceSize;
    // The negative height makes the bitmap top-down, so pixel y * kFaceSize + x is row y counted
    // from the top.
    info.bmiHeader.biHeight = -kFaceSize;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    kit::win::UniqueDc dc(CreateCompatibleDC(nullptr));
    kit::win::UniqueBitmap bitmap(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // An empty result tells the caller that drawing failed; the test checks the size before it
    // indexes any pixel.
    if (!dc || !bitmap || !bits) return {};
    auto* pixels = static_cast<std::uint32_t*>(bits);
    std::fill(pixels, pixels + kFaceSize * kFaceSize, background);
    HGDIOBJ old = SelectObject(dc.get(), bitmap.get());
    ImageList_Draw(images, index, dc.get(), 0, 0, ILD_TRANSPARENT);
    // GDI may batch drawing calls, so the batch is flushed before the bitmap's memory is read
    // directly.
    GdiFlush();
    SelectObject(dc.get(), old);
    Pixels out(pixels, pixels + kFaceSize * kFaceSize);
    // The fourth byte is no part of the colour, and clearing it lets pixels compare equal to plain
    // 0x00RRGGBB values.
    for (auto& p : out) p &= 0xFFFFFFu;
    return out;
}

class PastedFace : public OutlookTest {};

// Follows one face from the clipboard through PasteFace, control_face() and add_face() to drawn
// pixels. The coordinates checked at the end take the 8-pixel face to be doubled to 16.
TEST_F(PastedFace, IsDrawnWithItsMaskScaledToTheToolbarsSize) {
    auto explorer = driver().open_explorer();
    Late bar = Late(explorer->dispatch()).get(L"CommandBars").method(L"Add", {Variant(L"Pasted"), Variant(1L), missing(), Variant(true)});
    Late button = bar.get(L"Controls").method(L"Add", {Variant(1L), missing(), missing(), missing(), Variant(true)});
    button.put(L"Tag", Variant(L"pasted"));

    // An 8 x 8 face, red on the left half and blue on the right, whose top row is masked out.
    const int side = 8;
    std::vector<std::uint32_t> face(side * side);
    std::vector<bool> clear(side * side);
    for (int i = 0; i < side * side; ++i) {
        // Column 3 of a row is still red and column 4 is the first blue one; the mask covers i = 0
        // to 7, the top row.
        face[i] = i % side < side / 2 ? 0xFF0000 : 0x0000FF;
        clear[i] = i < side;
    }
    ASSERT_TRUE(put_on_clipboard({{CF_DIB, face_dib(side, side, face)},
                                  {face_format(), face_dib(side, side, face)},
                                  {mask_format(), mask_dib(side, side, clear)}}));
    ASSERT_EQ(S_OK, button.call(L"PasteFace", DISPATCH_METHOD).hr);

    auto* control = driver().find_control(*explorer, L"pasted");
    ASSERT_NE(nullptr, control);
    for (const BarView& view : bar_views(explorer->command_bars())) {
        if (view.name == L"Pasted") {
            EXPECT_TRUE(view.controls.at(0).has_face);
        }
    }
    auto pasted = control_face(*control);
    ASSERT_TRUE(pasted);
    kit::win::UniqueImageList images(
        ImageList_Create(kFaceSize, kFaceSize, ILC_COLOR32 | ILC_MASK, 1, 1));
    const int index = add_face(images.get(), *pasted);
    // ImageList functions report failure as index -1, so 0 is the lowest good value.
    ASSERT_LE(0, index);

    // Green occurs in neither half of the face, so a green pixel can only be background showing
    // through.
    const std::uint32_t green = 0x00FF00;
    Pixels pixels = drawn(images.get(), index, green);
    ASSERT_EQ(static_cast<size_t>(kFaceSize * kFaceSize), pixels.size());
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * kFaceSize + x]; };
    for (int x : {0, 15}) {
        EXPECT_EQ(green, at(x, 0)) << "the masked top rows show the background";
        EXPECT_EQ(green, at(x, 1));
    }
    // Source row 0 covers drawn rows 0 and 1, so row 2 is the first visible one. Source column 3
    // ends at x = 7 and column 4 starts at x = 8, which puts the colour edge between those two.
    EXPECT_EQ(0xFF0000u, at(0, 2));
    EXPECT_EQ(0xFF0000u, at(7, 15));
    EXPECT_EQ(0x0000FFu, at(8, 2));
    EXPECT_EQ(0x0000FFu, at(15, 15));
}

}  // namespace
