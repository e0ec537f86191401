// The toolbar-buttons page through the real settings window: the stored preset applied
// when the page opens, stored lists with unknown ids, repeats and great length, and
// drag and drop by real mouse messages (a press, a move under the mouse capture, the
// release over the target) between the mock toolbar, the mock menu and the backdrop.
#include <windows.h>

#include "kit/forms/twips.h"
#include "page_fixture.h"

namespace dlgsettings_testing {
namespace {

using kit::forms::twips_to_pixels;

// The page shown now: the settings window's own container child.
HWND page_window() {
    HWND window = settings_window();
    for (HWND child = window ? GetWindow(window, GW_CHILD) : nullptr; child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[64] = {};
        GetClassNameW(child, name, 64);
        if (IsWindowVisible(child) && wcscmp(name, L"TolvoKitContainer") == 0) return child;
    }
    return nullptr;
}

// A toolbar picture by its tooltip, or a menu item by its caption (seven blanks first).
HWND action(const std::wstring& text, bool item) {
    for (HWND window : children_of_class(page_window(), nullptr))
        if (text_of(window) == (item ? std::wstring(7, L' ') + text : text)) return window;
    return nullptr;
}

// The toolbar pictures shown: the page's own windows of ours with a text (their tooltip).
std::vector<std::wstring> shown_pictures() {
    std::vector<std::wstring> texts;
    for (HWND window : children_of_class(page_window(), L"TolvoKitChild")) {
        const std::wstring text = text_of(window);
        if (GetParent(window) == page_window() && IsWindowVisible(window) && !text.empty() && text[0] != L' ')
            texts.push_back(text);
    }
    return texts;
}

POINT centre(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A point of the page given in twips, on the screen.
POINT page_point(long left, long top) {
    POINT at{twips_to_pixels(left, true), twips_to_pixels(top, false)};
    ClientToScreen(page_window(), &at);
    return at;
}

// Drags `source` with the mouse and lets it go at `to` (screen).
void drag(HWND source, POINT to) {
    RECT r;
    GetClientRect(source, &r);
    SendMessageW(source, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right / 2, r.bottom / 2));
    HWND capture = GetCapture();
    ASSERT_TRUE(capture);
    POINT local = to;
    ScreenToClient(capture, &local);
    SendMessageW(capture, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(local.x, local.y));
    SendMessageW(capture, WM_LBUTTONUP, 0, MAKELPARAM(local.x, local.y));
}

// Where a window stands on the page, in pixels.
POINT on_page(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    POINT at{r.left, r.top};
    ScreenToClient(page_window(), &at);
    return at;
}

DialogDriver::Step docked() {
    // The menu is shown once the first docking has run.
    return [] {
        HWND item = page_window() ? action(L"Find Tolvo name", true) : nullptr;
        return item && IsWindowVisible(GetParent(item));
    };
}

TEST_F(Pages, TheButtonsPageAppliesTheStoredPresetAndReadsStoredListsSoundly) {
    struct Case {
        const char* what;
        DWORD type;
        const wchar_t* quick_launch;
        const wchar_t* drop_down;
        std::wstring saved_quick_launch;
        std::wstring saved_drop_down;
        size_t pictures_shown;
    };
    const Case cases[] = {
        {"minimum", 2, L"1_3_", L"4_", L"4_", L"3_", 1},
        {"all", 1, L"4_", L"4_", L"1_3_4_5_6_7_8_9_10_11_14_", L"1_2_3_4_5_6_7_8_9_10_11_14_", 11},
        {"default", 0, L"1_", L"1_", L"4_6_7_14_", L"1_2_3_5_6_7_11_", 4},
        {"custom with unknown ids and repeats", 3, L"7_4_4_99_x__7_", L"2_2_13__", L"4_7_", L"2_", 2},
        {"custom, long", 3, nullptr, L"_", L"6_", L"_", 1},
    };
    std::wstring long_list;
    for (int i = 0; i < 5000; ++i) long_list += L"6_";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OptionsKey key(own_host(L"Buttons"));
        key.set(L"OpenContactOnIncomingCall", number_value(0));
        key.set(L"ButtonsType", number_value(c.type));
        key.set(L"ButtonsQuickLaunch", text_value(c.quick_launch ? c.quick_launch : long_list));
        key.set(L"ButtonsDropDown", text_value(c.drop_down));
        std::vector<std::wstring> pictures;
        long frame_height = 0;
        open(key.host(), {tab(L"Customize"), docked(), then([&] {
                              pictures = shown_pictures();
                              RECT frame;
                              GetWindowRect(GetParent(action(L"Find Tolvo name", true)), &frame);
                              frame_height = frame.bottom - frame.top;
                          })});
        EXPECT_EQ(pictures.size(), c.pictures_shown);
        if (std::wstring(c.drop_down) == L"_") {
            EXPECT_NEAR(frame_height, twips_to_pixels(400, false), 1);
        }
        StoredValues stored = key.values();
        EXPECT_EQ(stored[L"ButtonsQuickLaunch"], text_value(c.saved_quick_launch));
        EXPECT_EQ(stored[L"ButtonsDropDown"], text_value(c.saved_drop_down));
        EXPECT_EQ(stored[L"ButtonsType"], number_value(c.type));
    }
}

// The small button of an option control, found by the option's caption.
HWND option_button(const std::wstring& caption) {
    HWND label = find_control(page_window(), caption);
    HWND body = label ? GetParent(GetParent(label)) : nullptr;
    return body ? FindWindowExW(body, nullptr, L"BUTTON", nullptr) : nullptr;
}

TEST_F(Pages, ActionsAreDraggedBetweenTheToolbarTheMenuAndTheBackdrop) {
    OptionsKey key(own_host(L"Drag"));
    key.set(L"OpenContactOnIncomingCall", number_value(0));
    key.set(L"ButtonsType", number_value(0));
    // The toolbar's background stands right of the drop-down mock-up; pictures 40 apart.
    const long first = 460 + 1635 + 40;
    bool default_marked = false, chat_in_menu = false, chat_picture_kept = false, any_marked = true;
    size_t pictures_after_find = 0;
    POINT call_at{}, chat_at{};
    bool sms_hidden = false, find_hidden = false;
    open(key.host(),
         {tab(L"Customize"), docked(), then([&] {
              default_marked = SendMessageW(option_button(L"Default"), BM_GETCHECK, 0, 0) == BST_CHECKED;
              // A picture onto the menu: its item is added, the picture stays.
              drag(action(L"Send a chat message to  X", false), centre(action(L"Call  X", true)));
              chat_in_menu = IsWindowVisible(action(L"Send a chat message to  X", true)) != FALSE;
              chat_picture_kept = IsWindowVisible(action(L"Send a chat message to  X", false)) != FALSE;
          }),
          then([&] {
              // Find a user has no picture: onto the toolbar it only makes the choice custom.
              drag(action(L"Find Tolvo name", true), centre(action(L"Send a chat message to  X", false)));
              pictures_after_find = shown_pictures().size();
              any_marked = false;
              for (const wchar_t* caption : {L"Default", L"All", L"Minimum"})
                  any_marked |= SendMessageW(option_button(caption), BM_GETCHECK, 0, 0) == BST_CHECKED;
          }),
          then([&] {
              // An item onto the bare toolbar: its picture shows at its docked place.
              drag(action(L"Call  X", true), page_point(5500, 1200));
              call_at = on_page(action(L"Call  X", false));
              chat_at = on_page(action(L"Send a chat message to  X", false));
          }),
          then([&] {
              // A picture and an item onto the page's backdrop: both removed.
              drag(action(L"Send SMS to  X", false), page_point(3000, 5000));
              sms_hidden = !IsWindowVisible(action(L"Send SMS to  X", false));
              drag(action(L"Find Tolvo name", true), page_point(3000, 5000));
              find_hidden = !IsWindowVisible(action(L"Find Tolvo name", true));
          })});
    EXPECT_TRUE(default_marked);
    EXPECT_TRUE(chat_in_menu);
    EXPECT_TRUE(chat_picture_kept);
    EXPECT_EQ(pictures_after_find, 4u);
    EXPECT_FALSE(any_marked);
    EXPECT_NEAR(call_at.x, twips_to_pixels(first, true), 1);
    EXPECT_NEAR(call_at.y, twips_to_pixels(1005, false), 1);
    EXPECT_NEAR(chat_at.x, twips_to_pixels(first + 300 + 40, true), 1);
    EXPECT_TRUE(sms_hidden);
    EXPECT_TRUE(find_hidden);
    StoredValues stored = key.values();
    EXPECT_EQ(stored[L"ButtonsQuickLaunch"], text_value(L"3_4_6_7_"));
    EXPECT_EQ(stored[L"ButtonsDropDown"], text_value(L"1_3_4_5_6_7_11_"));
    EXPECT_EQ(stored[L"ButtonsType"], number_value(3));
}

}  // namespace
}  // namespace dlgsettings_testing
