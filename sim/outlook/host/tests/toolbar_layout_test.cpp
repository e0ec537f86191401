// How command bars become toolbars, menus and button faces.
#include <gtest/gtest.h>

#include "sim/outlook/host/face_pixels.h"
#include "sim/outlook/host/toolbar_layout.h"

namespace sim::outlook::host {
namespace {

// Visibility, enabled state, width and grouping keep the defaults of ControlView; tests change
// them on the returned value.
ControlView button(ControlKey key, std::wstring caption, int style = StyleAutomatic, bool face = false) {
    ControlView c;
    c.key = key;
    c.caption = std::move(caption);
    c.style = style;
    c.has_face = face;
    return c;
}

// Starts from a button, so a popup has the automatic style and no face unless a test sets them.
ControlView popup(ControlKey key, std::wstring caption, std::vector<ControlView> entries) {
    ControlView c = button(key, std::move(caption));
    c.kind = ControlKind::Popup;
    c.entries = std::move(entries);
    return c;
}

BarView bar(std::uintptr_t key, std::wstring name, std::vector<ControlView> controls, int position = BarTop) {
    BarView b;
    b.key = key;
    b.name = std::move(name);
    b.position = position;
    b.controls = std::move(controls);
    return b;
}

// Runs each style with and without a face where that matters. The automatic style picks one of the
// two: the face if there is one, else the caption. The icon style never falls back to text, so
// without a face it keeps a blank image.
TEST(ToolbarLayout, StyleDecidesCaptionAndFace) {
    struct Case {
        int style;
        bool has_face;
        std::wstring text;
        bool show_image;
        bool own_face;
    };
    const Case cases[] = {
        {StyleAutomatic, false, L"Call", false, false},
        {StyleAutomatic, true, L"", true, true},
        {StyleIcon, false, L"", true, false},  // a blank face, as Office shows it
        {StyleIcon, true, L"", true, true},
        {StyleCaption, true, L"Call", false, false},
        {StyleIconAndCaption, true, L"Call", true, true},
        {StyleIconAndCaption, false, L"Call", true, false},
    };
    for (const Case& c : cases) {
        // The ampersand in "&Call" must be gone from both the text and the tool tip.
        ToolbarLayout layout = layout_toolbar(bar(1, L"Bar", {button(7, L"&Call", c.style, c.has_face)}));
        ASSERT_EQ(layout.items.size(), 1u);
        const ToolbarItem& item = layout.items[0];
        // Names the style in a failure message, since every case runs through the same checks.
        SCOPED_TRACE(c.style);
        EXPECT_EQ(item.kind, ToolbarItem::Button);
        EXPECT_EQ(item.key, 7u);
        EXPECT_EQ(item.text, c.text);
        EXPECT_EQ(item.show_image, c.show_image);
        EXPECT_EQ(item.own_face, c.own_face);
        EXPECT_EQ(item.tooltip, L"Call") << "without TooltipText the caption is the tool tip";
    }
}

// The hidden control stands first in the bar, so it also shows that a skipped control does not
// count as something drawn before the next group.
TEST(ToolbarLayout, HiddenControlsGroupsPopupsAndStates) {
    ControlView hidden = button(2, L"Hidden");
    hidden.visible = false;
    ControlView grouped = button(3, L"Grouped", StyleCaption);
    grouped.begin_group = true;
    grouped.enabled = false;
    grouped.tooltip = L"Its own tip";
    grouped.width = 150;
    ControlView first = button(1, L"First", StyleCaption);
    first.begin_group = true;  // no separator before the first control drawn
    ControlView menu = popup(4, L"Tolvo && more", {button(5, L"Entry")});

    ToolbarLayout layout = layout_toolbar(bar(9, L"Tolvo Toolbar for Outlook", {hidden, first, grouped, menu}));
    EXPECT_EQ(layout.name, L"Tolvo Toolbar for Outlook");
    // Three visible controls and one separator: First, the separator, Grouped, then the drop-down.
    ASSERT_EQ(layout.items.size(), 4u);
    EXPECT_EQ(layout.items[0].key, 1u);
    EXPECT_EQ(layout.items[1].kind, ToolbarItem::Separator);
    EXPECT_EQ(layout.items[2].key, 3u);
    EXPECT_FALSE(layout.items[2].enabled);
    EXPECT_EQ(layout.items[2].tooltip, L"Its own tip");
    EXPECT_EQ(layout.items[2].width, 150);
    EXPECT_EQ(layout.items[3].kind, ToolbarItem::DropDown);
    // The doubled ampersand stands for one literal character, so "Tolvo && more" is shown as
    // "Tolvo & more".
    EXPECT_EQ(layout.items[3].text, L"Tolvo & more");
}

// Bars are handed over out of order on purpose. Second, in row 2, comes before First, in row 1,
// and must be moved behind it. Floating shares row 1 with First and was added later, so it follows
// First.
TEST(ToolbarLayout, OnlyVisibleDockedBarsAreDrawnInRowOrder) {
    BarView hidden = bar(1, L"Hidden", {button(1, L"x")});
    hidden.visible = false;
    BarView popup_bar = bar(2, L"TTPP_1", {button(2, L"x")}, BarPopup);
    BarView second_row = bar(3, L"Second", {button(3, L"x")});
    second_row.row_index = 2;
    BarView first_row = bar(4, L"First", {button(4, L"x")});
    first_row.row_index = 1;
    BarView bottom = bar(5, L"Bottom", {button(5, L"x")}, BarBottom);
    BarView floating = bar(6, L"Floating", {button(6, L"x")}, BarFloating);
    floating.row_index = 1;

    std::vector<std::wstring> names;
    std::vector<Dock> docks;
    for (const ToolbarLayout& l : layout_toolbars({hidden, popup_bar, bottom, second_row, first_row, floating})) {
        names.push_back(l.name);
        docks.push_back(l.dock);
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"First", L"Floating", L"Second", L"Bottom"}));
    // A floating bar has no strip of its own and is drawn in the top one.
    EXPECT_EQ(docks, (std::vector<Dock>{Dock::Top, Dock::Top, Dock::Top, Dock::Bottom}));
}

// Each coordinate falls back by itself: with the cursor at (640, 480), a missing x and y = 200
// give (640, 200).
TEST(MenuLayout, ShowPopupOpensAtTheAskedPointOrTheCursor) {
    const ScreenPoint cursor{640, 480};
    EXPECT_EQ(popup_origin(100L, 200L, cursor), (ScreenPoint{100, 200}));
    EXPECT_EQ(popup_origin(std::nullopt, 200L, cursor), (ScreenPoint{640, 200}));
    EXPECT_EQ(popup_origin(100L, std::nullopt, cursor), (ScreenPoint{100, 480}));
    EXPECT_EQ(popup_origin(std::nullopt, std::nullopt, cursor), cursor);
}

// Builds a menu two levels deep, then looks up entries by their captions. The hidden entry leaves
// no trace, and the group flag on About adds a separator before it.
TEST(MenuLayout, PopupsBecomeSubMenusAndPathsFindEntries) {
    ControlView about = button(13, L"&About", StyleCaption);
    about.begin_group = true;
    ControlView updates = button(11, L"Check for updates");
    updates.enabled = false;
    ControlView hidden = button(14, L"Hidden");
    hidden.visible = false;
    const auto menu = layout_menu(
        {button(10, L"Settings"), popup(20, L"&Tools", {updates, button(12, L"Uninstall")}), hidden, about});

    // Settings, the Tools sub-menu, the separator and About.
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu[0].kind, MenuEntry::Command);
    EXPECT_EQ(menu[1].kind, MenuEntry::SubMenu);
    ASSERT_EQ(menu[1].entries.size(), 2u);
    EXPECT_FALSE(menu[1].entries[0].enabled);
    EXPECT_EQ(menu[2].kind, MenuEntry::Separator);
    EXPECT_EQ(menu[3].text, L"&About") << "menus keep the ampersand as their accelerator";

    struct Case {
        const wchar_t* path;
        std::optional<ControlKey> expected;
    };
    // Matching ignores case, ampersands and outer blanks, so "settings " finds Settings and
    // "About" finds "&About". An empty path, or an empty part after the last slash, looks for an
    // entry without a caption and finds none here.
    const Case cases[] = {
        {L"Settings", 10},
        {L"settings ", 10},
        {L"Tools/Uninstall", 12},
        {L"tools/uninstall", 12},
        {L"About", 13},
        {L"Tools/Check for updates", std::nullopt},  // disabled
        {L"Tools", std::nullopt},                    // a sub-menu is no command
        {L"Settings/Anything", std::nullopt},
        {L"Hidden", std::nullopt},
        {L"", std::nullopt},
        {L"Tools/", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(entry_at_path(menu, c.path), c.expected) << "path: " << c.path;
}

// Only exact white in the mask clears a pixel: the last mask value, 0xFEFFFF, is one step short
// and leaves its pixel opaque.
TEST(FacePixels, WhiteMaskPixelsAreTransparent) {
    const Pixels picture = {0x112233, 0xFFFFFF, 0x00FF00, 0x000000};
    const Pixels mask = {0x000000, 0x000000, 0xFFFFFF, 0xFEFFFF};
    Face face = compose_face(2, 2, picture, mask);
    EXPECT_EQ(face.transparent, (std::vector<bool>{false, false, true, false}));
    // A cleared pixel loses its colour along with its alpha, so 0x00FF00 becomes 0 and not a
    // transparent green. The others gain a full alpha byte: 0x112233 becomes 0xFF112233.
    EXPECT_EQ(face.argb, (Pixels{0xFF112233, 0xFFFFFFFF, 0x00000000, 0xFF000000}));

    // Without a mask the whole face is opaque, white pixels included.
    Face opaque = compose_face(2, 2, picture, std::nullopt);
    EXPECT_EQ(opaque.transparent, (std::vector<bool>(4, false)));
    EXPECT_EQ(opaque.argb[1], 0xFFFFFFFFu);
}

}  // namespace
}  // namespace sim::outlook::host
