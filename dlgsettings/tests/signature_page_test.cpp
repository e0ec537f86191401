// The signature page through the real settings window: the gallery's selection and scroll
// position for stored numbers, the address, command and number saved per host, a picture
// chosen by the mouse, the hover border, and the mouse wheel moving the gallery by 300.
#include <windows.h>

#include <cmath>

#include "kit/forms/twips.h"
#include "page_fixture.h"
#include "signature_gallery_reader.h"

namespace dlgsettings_testing {
namespace {

// Each case stores a number, opens the window, reads the gallery, ticks the box for new emails and
// ends with OK. The numbers cover the first and last picture, two in between, and 40, which is
// past the end.
TEST_F(Pages, TheSignaturePageShowsTheStoredPictureAndSavesItsAddressAndCommand) {
    struct Case {
        short stored_id;
        int selected;  // -1: none
        const wchar_t* key;
        const wchar_t* command;
    };
    const Case cases[] = {
        {0, 0, L"add_blue_transparent_118x23", L"tolvo:%h?add"},
        {10, 10, L"call_blue_white_153x63", L"tolvo:%h?call"},
        {15, 15, L"call_green_white_153x63", L"tolvo:%h?call"},
        {31, 31, L"voicemail_green_white_213x52", L"tolvo:%h?voicemail"},
        {40, -1, nullptr, nullptr},
    };
    // The exact maximum is compared only at 96 dots per inch, because the row heights are worked
    // out from picture sizes in pixels.
    const bool at_96_dpi = kit::forms::screen_dpi(false) == 96;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "SignatureId " << c.stored_id);
        OptionsKey key(own_host(L"Sign"));
        key.set(L"OpenContactOnIncomingCall", number_value(0));
        key.set(L"TolvoSignNew", number_value(0));
        key.set(L"SignatureId", number_value(static_cast<DWORD>(c.stored_id)));
        // This address and command belong to no picture of the gallery, so the checks after OK can
        // tell a rewritten signature from one left as it was.
        key.set(L"SignatureURL", text_value(L"https://elsewhere.example/fax_me.png"));
        key.set(L"SignatureCommand", text_value(L"tolvo:%h?fax"));
        // Filled by a step and read after open returns. By then the window is closed, so only the
        // numbers and the count of options are used, not the handles.
        Gallery gallery;
        bool last_row_shown = false;
        open(key.host(), {tab(L"Signature"), [&] { return read_gallery(settings_window(), gallery); },
                          then([&] {
                              HWND last = find_control(settings_window(), L"voicemail_green_white_213x52");
                              RECT row, shown;
                              GetWindowRect(last, &row);
                              // The picture's parent is the panel that moves, so the visible area
                              // is the parent of that panel.
                              GetWindowRect(GetParent(GetParent(last)), &shown);
                              // Both edges must lie inside; a row that is cut off does not count
                              // as shown.
                              last_row_shown = row.top >= shown.top && row.bottom <= shown.bottom;
                          }),
                          press_caption(L"Add signature to new emails")});
        ASSERT_EQ(gallery.options.size(), 32u);
        EXPECT_EQ(gallery.selected, c.selected);
        if (at_96_dpi) {
            EXPECT_EQ(gallery.maximum, 25000 - 3735);
        }
        const int maximum = gallery.maximum;
        // The maximum comes from the window itself, so this holds at other resolutions too. With
        // 21265, number 10 gives 6645.3 + 450, rounded to 7095. Number 40 selects nothing but
        // still scrolls to the end.
        const int expected_position = c.stored_id < 6    ? 0
                                      : c.stored_id > 30 ? maximum
                                                         : static_cast<int>(std::lrint(c.stored_id / 32.0 * maximum + 450));
        EXPECT_EQ(gallery.position, expected_position);
        EXPECT_EQ(last_row_shown, c.stored_id > 30);

        StoredValues stored = key.values();
        // The ticked box is saved in every case, also when the number names no picture.
        EXPECT_EQ(stored[L"TolvoSignNew"], number_value(0xFFFFFFFF));
        if (c.key) {
            const std::wstring address = kButtonImageBase + std::wstring(c.key) + L".png";
            EXPECT_EQ(stored[L"SignatureURL"], text_value(address));
            EXPECT_EQ(stored[L"SignatureCommand"], text_value(c.command));
            EXPECT_EQ(stored[L"SignatureId"], number_value(static_cast<DWORD>(c.selected)));
        } else {
            // A number that names no picture selects none, and the signature stays as read.
            EXPECT_EQ(stored[L"SignatureURL"], text_value(L"https://elsewhere.example/fax_me.png"));
            EXPECT_EQ(stored[L"SignatureCommand"], text_value(L"tolvo:%h?fax"));
            EXPECT_EQ(stored[L"SignatureId"], number_value(40));
        }
    }
}

// Wheel notches move the gallery by 300 and stop at 0. The positions and the panel's top are
// recorded after each notch and compared at the end, then the picture pressed last must be the one
// saved.
TEST_F(Pages, TheMouseWheelMovesTheGalleryAndAPictureIsChosenByTheMouse) {
    OptionsKey key(own_host(L"Wheel"));
    key.set(L"OpenContactOnIncomingCall", number_value(0));
    key.set(L"SignatureId", number_value(0));
    Gallery gallery;
    std::vector<int> positions;
    std::vector<long> tops;
    HWND picture = nullptr;
    // Both start opposite to what is expected, so a hover step that never ran would fail the test.
    bool border_on_hovered = false, border_elsewhere = true;
    // One wheel notch towards the user (negative) or away, as the system sends it to the
    // window under the mouse or with the focus.
    auto wheel = [&](short delta, HWND to) {
        // delta and to are copied because the step runs after wheel has returned; the rest refers
        // to the test's own variables, so picture is read with the value an earlier step gave it.
        return then([&, delta, to] {
            // SendMessageW returns only when the message has been handled, so the position can be
            // read at once.
            SendMessageW(to ? to : settings_window(), WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0);
            positions.push_back(GetScrollPos(gallery.bar, SB_CTL));
            tops.push_back(panel_top(picture));
        });
    };
    // The first notch is sent while the Calling tab is open. If it moved the gallery, the first
    // recorded position would be 600 instead of 300.
    open(key.host(),
         {tab(L"Calling"),
          then([&] { SendMessageW(settings_window(), WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0); }),
          tab(L"Signature"), [&] { return read_gallery(settings_window(), gallery); },
          then([&] { picture = find_control(settings_window(), L"add_green_white_195x63"); }),
          wheel(-120, nullptr), wheel(-120, nullptr), wheel(120, nullptr), wheel(120, nullptr), wheel(120, nullptr),
          then([&] {
              // A marker between the two series; the scroll position itself stays at 0 or above
              // here.
              positions.push_back(-1);
              tops.push_back(0);
          }),
          // A notch over a picture reaches the window through the picture's parents.
          then([&] { SendMessageW(picture, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0); }),
          then([&] {
              positions.push_back(GetScrollPos(gallery.bar, SB_CTL));
              tops.push_back(panel_top(picture));
          }),
          wheel(120, nullptr),
          then([&] {
              // The border is read before the press, so it comes from the mouse move alone.
              SendMessageW(picture, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
              border_on_hovered = (GetWindowLongPtrW(picture, GWL_STYLE) & WS_BORDER) != 0;
              HWND other = find_control(settings_window(), L"add_blue_white_194x52");
              border_elsewhere = (GetWindowLongPtrW(other, GWL_STYLE) & WS_BORDER) != 0;
              press_on(picture);
          })});
    // 300 twips are 20 pixels at 96 dots per inch. The 600 below is converted on its own, since at
    // other resolutions rounding may make it differ from twice this step.
    const long step = kit::forms::twips_to_pixels(300, false);
    // Two notches down give 300 and 600, three up give 300, 0 and again 0 at the end stop. After
    // the marker, the notch over the picture gives 300 and the last one returns to 0.
    EXPECT_EQ(positions, (std::vector<int>{300, 600, 300, 0, 0, -1, 300, 0}));
    EXPECT_EQ(tops, (std::vector<long>{-step, -kit::forms::twips_to_pixels(600, false), -step, 0, 0, 0, -step, 0}));
    EXPECT_TRUE(border_on_hovered);
    EXPECT_FALSE(border_elsewhere);
    StoredValues stored = key.values();
    // The stored number was 0, so 4 can only come from the press on the picture.
    EXPECT_EQ(stored[L"SignatureId"], number_value(4));
    EXPECT_EQ(stored[L"SignatureURL"], text_value(kButtonImageBase + std::wstring(L"add_green_white_195x63.png")));
    EXPECT_EQ(stored[L"SignatureCommand"], text_value(L"tolvo:%h?add"));
}

}  // namespace
}  // namespace dlgsettings_testing
