// The signature gallery's rules: the rows the pictures get (at 96 dots per inch), the
// command an address stands for, and the scroll position that shows a selection.
#include <windows.h>

#include <gtest/gtest.h>

#include "dlgsettings/signature_gallery.h"

namespace dlgsettings {
namespace {

const std::wstring kBase = L"https://download.tolvo.example/share/tolvobuttons/buttons/";

// Each row's top is the sum of the heights of the rows before it, so the previous height is added
// before the top is recorded.
TEST(SignatureGallery, RowsFollowThePicturesHeights) {
    const auto& pictures = gallery_pictures();
    ASSERT_EQ(pictures.size(), 32u);
    EXPECT_EQ(pictures[15].key, L"call_green_white_153x63");
    EXPECT_EQ(pictures[15].width, 153);
    EXPECT_EQ(pictures[15].height, 63);
    std::vector<long> tops;
    long top = 0, height = 0;
    for (const GalleryPicture& picture : pictures) {
        top += height;
        tops.push_back(top);
        // Pixels at 96 per inch become hundredths of a millimetre, 2540 per inch: a height of 23
        // gives 608.5, which MulDiv rounds to 609, and the row is 450 high.
        height = gallery_row_height(MulDiv(picture.height, 2540, 96));
    }
    EXPECT_EQ(tops[1], 450);
    EXPECT_EQ(tops[2], 1400);
    EXPECT_EQ(tops[6], 5100);
    // After the loop top is where the last row begins, so its own height is still to be added.
    EXPECT_EQ(top + height, 25000);
    // The limits themselves belong to the lower row.
    EXPECT_EQ(gallery_row_height(800), 450);
    EXPECT_EQ(gallery_row_height(801), 650);
    EXPECT_EQ(gallery_row_height(1000), 650);
    EXPECT_EQ(gallery_row_height(1600), 950);
    // A picture 63 pixels high falls here: 63 * 2540 / 96 rounds to 1667.
    EXPECT_EQ(gallery_row_height(1601), 1150);
}

// The word between the base address and the first underscore chooses the command. An unknown word,
// a different letter case or another base gives call, and a name without an underscore gives no
// command.
TEST(SignatureGallery, CommandsByTheAddressesType) {
    const struct {
        std::wstring address;
        const wchar_t* command;
    } cases[] = {
        {gallery_address(kBase, L"add_blue_white_194x52", true), L"tolvo:%h?add"},
        {gallery_address(kBase, L"chat_green_white_164x52", false), L"tolvo:%h?chat"},
        {gallery_address(kBase, L"sendfile_blue_white_164x52", false), L"tolvo:%h?sendfile"},
        {gallery_address(kBase, L"userinfo_blue_white_180x52", false), L"tolvo:%h?userinfo"},
        {gallery_address(kBase, L"voicemail_blue_white_213x52", false), L"tolvo:%h?voicemail"},
        {kBase + L"fax_blue_white_10x10.png", L"tolvo:%h?call"},
        {kBase + L"Chat_blue.png", L"tolvo:%h?call"},
        {L"https://elsewhere.example/chat_blue.png", L"tolvo:%h?call"},
        {kBase + L"nounderscore.png", L""},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(gallery_command(c.address, kBase), c.command) << testing::PrintToString(c.address);
    // The last argument changes only the extension, .gif or .png.
    EXPECT_EQ(gallery_address(kBase, L"call_green_white_153x63", true), kBase + L"call_green_white_153x63.gif");
    EXPECT_EQ(gallery_address(kBase, L"call_green_white_153x63", false), kBase + L"call_green_white_153x63.png");
}

// Below 6 the position is 0 and above 30 it is the maximum, also for numbers outside the gallery.
// Between them it is index / 32 * maximum + 450.
TEST(SignatureGallery, TheScrollPositionShowsTheSelection) {
    const long maximum = 21265;
    EXPECT_EQ(gallery_scroll_position(0, 32, 0, maximum), 0);
    EXPECT_EQ(gallery_scroll_position(5, 32, 0, maximum), 0);
    EXPECT_EQ(gallery_scroll_position(-3, 32, 0, maximum), 0);
    EXPECT_EQ(gallery_scroll_position(6, 32, 0, maximum), 4437);   // 3987.2 + 450
    EXPECT_EQ(gallery_scroll_position(10, 32, 0, maximum), 7095);  // 6645.3 + 450
    // 30 / 32 * 21265 + 450 is 20385.94, so this case shows that the result is rounded, not cut
    // off.
    EXPECT_EQ(gallery_scroll_position(30, 32, 0, maximum), 20386);
    EXPECT_EQ(gallery_scroll_position(31, 32, 0, maximum), maximum);
    EXPECT_EQ(gallery_scroll_position(40, 32, 0, maximum), maximum);
}

}  // namespace
}  // namespace dlgsettings
