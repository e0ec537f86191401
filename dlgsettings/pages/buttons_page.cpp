/*
 * Shows the stored button choice on a mock toolbar and menu and lets presets and drags change it.
 * build creates the controls up front, with phrase keys as window texts; UserControl_Initialize
 * then translates them, shows the stored actions and starts a timer whose first tick does the
 * docking. After that the visible flags are the working copy: drops change them and dock again,
 * and subSaveSettings turns them back into id lists. Presets go the other way, writing the store
 * first and redrawing from it.
 */
#include "dlgsettings/pages/buttons_page.h"

#include <commctrl.h>

#include <cmath>

#include "dlgsettings/lang_keys.h"
#include "dlgsettings/library_state.h"
#include "dlgsettings/pages/placeholder_art.h"
#include "dlgsettings/settings_form.h"
#include "dlgsettings/stored_values.h"
#include "kit/forms/twips.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/text_replace.h"

namespace dlgsettings {

using kit::forms::twips_rect;
using kit::forms::twips_to_pixels;
using modErroHandling::subSetLastStep;

namespace {

// One picture to create: tag is the action id matched against the stored lists, tooltip a phrase
// key translated later, left a starting position in twips that subDockLefts overwrites.
struct PictureDef {
    const wchar_t* tag;
    const wchar_t* tooltip;
    long left;
};
// The quick-launch pictures in their order on the mock toolbar.
const PictureDef kPictures[] = {
    {L"3", L"LNGCALL", 2160},
    {L"4", L"LNGSENDMESSAGE", 2520},
    {L"14", L"LNGSENDSMSTO", 2835},
    {L"11", L"LNGSENDFILETO", 3165},
    {L"5", L"LNGSENDVOICEMAILTO", 3480},
    {L"10", L"sF_CHAT_HINT_PROFILE", 3810},
    {L"1", L"LNGSHARETOLVO", 4200},
    {L"9", L"LNGSENDMONEY", 4560},
    {L"6", L"sBUDDYMENU_CREATE_CONFERENCE", 4920},
    {L"7", L"LNGSTARTMULTICHAT", 5280},
    {L"8", L"LNGSENDMESSAGETOSELECTION", 5625},
};

// One menu item to create; its row comes from its index in kItems, so reordering the table
// reorders the menu.
struct ItemDef {
    const wchar_t* tag;
    const wchar_t* caption;
};
// The drop-down items from top to bottom; action 2 (find a user) has no picture.
const ItemDef kItems[] = {
    {L"3", L"LNGCALL"},           {L"4", L"LNGSENDMESSAGE"},
    {L"14", L"LNGSENDSMSTO"},     {L"11", L"LNGSENDFILETO"},
    {L"5", L"LNGSENDVOICEMAILTO"}, {L"10", L"sF_CHAT_HINT_PROFILE"},
    {L"2", L"LNGFINDTOLVOID"},    {L"1", L"LNGSHARETOLVO"},
    {L"9", L"LNGSENDMONEY"},      {L"6", L"sBUDDYMENU_CREATE_CONFERENCE"},
    {L"7", L"LNGSTARTMULTICHAT"}, {L"8", L"LNGSENDMESSAGETOSELECTION"},
};

// Unlike the toolbar's default, this list has no 14 whatever blnSMSButton says, so item 14 is not
// part of the default menu.
const wchar_t kDefaultDropDown[] = L"1_2_3_5_6_7_11_";
const wchar_t kMinimumDropDown[] = L"3_";
const wchar_t kMinimumQuickLaunch[] = L"4_";
constexpr UINT_PTR kDockTimer = 1;
constexpr long kEndWidth = 90;
const COLORREF kBlue = RGB(0x31, 0x6A, 0xC5);
const COLORREF kToolbar = RGB(0xE3, 0xEC, 0xF8);

// A stand-in for an action's toolbar picture: its action number on a blue square.
kit::win::UniqueBitmap action_picture(int width, int height, const std::wstring& tag) {
    ButtonArt art;
    art.width = width;
    art.height = height;
    art.back = kToolbar;
    art.button = kBlue;
    art.inset = 2;
    art.text = tag;
    return placeholder_art(art);
}

// Paints a window of the mock-up: its colour, and a text when it has one.
bool paint_mock(HWND window, UINT message, COLORREF back, COLORREF fore, const wchar_t* text, UINT format,
                LRESULT& result) {
    // False reports the message as not handled here. A WM_PAINT has to reach BeginPaint, which
    // validates the area, or Windows would keep sending it.
    if (message != WM_PAINT) return false;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT area;
    GetClientRect(window, &area);
    kit::win::UniqueBrush brush(CreateSolidBrush(back));
    FillRect(dc, &area, brush.get());
    if (text) {
        kit::win::SelectedObject font(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, fore);
        InflateRect(&area, -4, 0);
        DrawTextW(dc, text, -1, &area, format | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    EndPaint(window, &paint);
    result = 0;
    return true;
}

// RECT stores edges, so a width or height has to be taken as a difference: twips_box(460, 1080,
// 1635, 330) is {460, 1080, 2095, 1410}.
RECT twips_box(long left, long top, long width, long height) { return RECT{left, top, left + width, top + height}; }

// The ids 1 to 14 whose first control is visible, ascending, joined by "_".
std::wstring visible_ids(const std::vector<uscButtons::ActionControl>& controls) {
    std::wstring list;
    // Walking the ids rather than the controls gives numeric order whatever the table order:
    // visible 4, 14 and 6 become "4_6_14", without the trailing "_" the presets carry. 12 and 13
    // have no control and drop out.
    for (int id = 1; id <= 14; ++id) {
        const std::wstring text = std::to_wstring(id);
        for (const auto& control : controls) {
            if (control.tag.empty() || control.tag != text) continue;
            if (control.visible) list += (list.empty() ? L"" : L"_") + text;
            break;
        }
    }
    return list;
}

// A list text split at "_"; an empty text is no ids.
ButtonList split_ids(const std::wstring& text) {
    ButtonList ids;
    // Without this an empty text would come back as one empty id. "4_6_14" gives three ids;
    // "4_6_14_" would add an empty fourth.
    if (text.empty()) return ids;
    size_t start = 0;
    for (size_t at = text.find(L'_'); at != std::wstring::npos; at = text.find(L'_', start)) {
        ids.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    ids.push_back(text.substr(start));
    return ids;
}

}  // namespace

void uscButtons::build() {
    HWND page = window();
    uscHeading_ = &heading(120, 0, 5805, 465);
    optDefault_ = &option(240, 480, 1815, 540);
    optAll_ = &option(2160, 480, 1815, 540);
    optMinimum_ = &option(4065, 480, 1815, 540);
    for (auto* option : {optDefault_, optAll_, optMinimum_}) option->Click = [this, option] { preset_click(option); };

    // The handler keeps text as a bare pointer and the window by reference, so callers pass
    // literals and members that live as long as the page.
    const auto mock = [](kit::forms::ChildWindow& window, HWND parent, const RECT& twips, COLORREF back,
                         COLORREF fore, const wchar_t* text, UINT format, DWORD style = WS_VISIBLE) {
        if (!window.create(parent, twips_rect(twips.left, twips.top, twips.right - twips.left, twips.bottom - twips.top),
                           style | WS_CLIPSIBLINGS,
                           [&window, back, fore, text, format](UINT message, WPARAM, LPARAM, LRESULT& result) {
                               return paint_mock(window.handle(), message, back, fore, text, format, result);
                           }))
            shared::raise(E_FAIL, L"The toolbar mock-up could not be made");
    };
    mock(Picture1_, page, twips_box(120, 1005, 2010, 380), kBlue, RGB(255, 255, 255), L"Tolvo", DT_LEFT);
    background_ = twips_box(2056, 1005, 3826, 405);
    mock(PicBackground_, page, background_, kToolbar, 0, nullptr, 0);
    end_ = twips_box(background_.right - kEndWidth, 1005, kEndWidth, 405);
    mock(picEnd_, page, end_, RGB(0xB9, 0xC9, 0xE3), 0, nullptr, 0);
    mock(picDropdownMock_, page, twips_box(460, 1080, 1635, 330), RGB(0xF4, 0xF7, 0xFC), kBlue,
         L"Tolvo \x25BE", DT_CENTER);
    frame_ = twips_box(440, 1400, 3375, 4365);
    // The style leaves out WS_VISIBLE and first_docking shows the frame, so the menu is not seen
    // before its items are packed. The handler takes the docking timer because SetTimer is aimed
    // at this window.
    if (!fraSingleActions_.create(page, twips_rect(frame_.left, frame_.top, 3375, 4365),
                                  WS_BORDER | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                  [this](UINT message, WPARAM wparam, LPARAM, LRESULT& result) {
                                      if (message != WM_TIMER || wparam != kDockTimer) return false;
                                      first_docking();
                                      result = 0;
                                      return true;
                                  }))
        shared::raise(E_FAIL, L"The menu mock-up could not be made");
    fraSingleActions_.set_back_colour(RGB(255, 255, 255));

    ButtonPlus1_ = &label(L"ButtonPlus1", L"LNGDRAGBUTTONS", twips_box(3960, 2280, 2055, 1725),
                          twips_box(0, 0, 2055, 1725));
    // target_of looks for this parent of the label when climbing from the window under the mouse,
    // which makes the hint a place to drop actions for removal.
    picDragDrop_ = GetParent(ButtonPlus1_->window());

    for (const PictureDef& def : kPictures) {
        ActionControl& picture = add_action(picButtons_, L"picButtons", L"PictureBox", page);
        picture.tag = def.tag;
        const bool sms = picture.tag == L"14";
        picture.left = def.left;
        // Docking later changes only left, so picture 14 keeps its lower top and its greater
        // width.
        picture.top = sms ? 1035 : 1005;
        picture.width = sms ? 360 : 300;
        picture.height = 345;
        // The bitmap is made at the window's pixel size because painting copies it unscaled. At 96
        // dpi a pixel is 15 twips, so 300 by 345 becomes 20 by 23.
        picture.picture = action_picture(twips_to_pixels(picture.width, true), twips_to_pixels(picture.height, false),
                                         picture.tag);
        SetWindowTextW(picture.window->handle(), def.tooltip);
        // Above the toolbar's background.
        SetWindowPos(picture.window->handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        place(picture);
    }
    for (size_t i = 0; i < std::size(kItems); ++i) {
        ActionControl& item = add_action(btnCommandItem_, L"btnCommandItem", L"ButtonPlus", fraSingleActions_.handle());
        item.tag = kItems[i].tag;
        item.left = -60;
        item.top = static_cast<long>(i) * 360;
        item.width = 3345;
        item.height = 360;
        SetWindowTextW(item.window->handle(), kItems[i].caption);
        place(item);
    }
}

uscButtons::ActionControl& uscButtons::add_action(std::vector<ActionControl>& array, const wchar_t* name,
                                                  const wchar_t* kind, HWND parent) {
    // Room for the larger table up front: growth would move the elements and leave earlier
    // references dangling. kItems has 12 entries, kPictures 11.
    array.reserve(std::size(kItems));
    ActionControl& control = array.emplace_back();
    control.name = name;
    control.kind = kind;
    control.window = std::make_unique<kit::forms::ChildWindow>();
    const size_t index = array.size() - 1;
    // The handler finds its control by array and index on each message, so it holds no pointer
    // into the vector's storage. The array itself is a member of the page.
    std::vector<ActionControl>* owner = &array;
    if (!control.window->create(parent, RECT{0, 0, 1, 1}, WS_CLIPSIBLINGS,
                                [this, owner, index](UINT message, WPARAM, LPARAM lparam, LRESULT& result) {
                                    return action_message((*owner)[index], message, lparam, result);
                                }))
        shared::raise(E_FAIL, L"The toolbar mock-up could not be made");
    control.window->set_back_colour(control.kind == L"PictureBox" ? kToolbar : RGB(255, 255, 255));
    return control;
}

// Moves the window to the control's twips fields, so callers change the fields first. SWP_NOZORDER
// keeps the pictures above the toolbar's background.
void uscButtons::place(ActionControl& control) const {
    // Pictures stand on the page; items in the menu frame.
    SetWindowPos(control.window->handle(), nullptr, twips_to_pixels(control.left, true),
                 twips_to_pixels(control.top, false), twips_to_pixels(control.width, true),
                 twips_to_pixels(control.height, false), SWP_NOZORDER | SWP_NOACTIVATE);
}

// The flag is kept apart from the window because IsWindowVisible is false for an item while the
// frame is hidden; docking and saving read the flag.
void uscButtons::show_action(ActionControl& control, bool visible) {
    control.visible = visible;
    show(control.window->handle(), visible);
}

bool uscButtons::action_message(ActionControl& control, UINT message, LPARAM lparam, LRESULT& result) {
    HWND window = control.window->handle();
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            RECT area;
            GetClientRect(window, &area);
            if (control.picture) {
                kit::win::UniqueDc source(CreateCompatibleDC(dc));
                // Declared after the memory DC, so it is destroyed first, while that DC still
                // exists.
                kit::win::SelectedObject selected(source.get(), control.picture.get());
                BitBlt(dc, 0, 0, area.right, area.bottom, source.get(), 0, 0, SRCCOPY);
            } else {
                kit::win::UniqueBrush white(CreateSolidBrush(RGB(255, 255, 255)));
                FillRect(dc, &area, white.get());
                // A square as high as the item less 8 pixels: in a 24-pixel row it spans 6 to 22
                // across and 4 to 20 down.
                RECT mark{area.left + 6, area.top + 4, area.left + 6 + (area.bottom - 8), area.bottom - 4};
                kit::win::UniqueBrush blue(CreateSolidBrush(kBlue));
                FillRect(dc, &mark, blue.get());
                wchar_t text[256] = {};
                GetWindowTextW(window, text, 256);
                kit::win::SelectedObject font(dc, GetStockObject(DEFAULT_GUI_FONT));
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc, 0);
                area.left += 4;
                DrawTextW(dc, text, -1, &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
            }
            EndPaint(window, &paint);
            break;
        }
        case WM_LBUTTONDOWN:
            // Dragged automatically: a press starts the drag.
            SetCapture(window);
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            break;
        case WM_MOUSEMOVE:
            // Without the capture this is an ordinary move over the control, not a drag.
            if (GetCapture() != window) return false;
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            break;
        case WM_LBUTTONUP: {
            if (GetCapture() != window) return false;
            ReleaseCapture();
            // With the capture held, the release can lie left of or above the window, where
            // coordinates are negative. The casts keep the sign, so a word of 0xFFF6 is -10 and
            // not 65526.
            POINT at{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
            ClientToScreen(window, &at);
            settings_form().handler([&] { drop(control, at); });
            break;
        }
        default: return false;
    }
    result = 0;
    return true;
}

uscButtons::Target uscButtons::target_of(HWND under) const {
    // Climbs from the window under the mouse through its parents; the first match wins. The named
    // drop areas come before the test for direct children of the page, which would otherwise
    // answer None for them.
    for (HWND window = under; window; window = GetParent(window)) {
        if (window == fraSingleActions_.handle()) return Target::Menu;
        if (window == PicBackground_.handle()) return Target::Toolbar;
        for (const ActionControl& item : btnCommandItem_)
            if (window == item.window->handle()) return Target::Menu;
        for (const ActionControl& picture : picButtons_)
            if (window == picture.window->handle()) return Target::Toolbar;
        if (window == picDragDrop_ || window == uscHeading_->window() || window == optDefault_->window() ||
            window == optAll_->window() || window == optMinimum_->window())
            return Target::Elsewhere;
        // The page's backdrop; other controls of the page take no drops.
        if (window == this->window()) return under == window ? Target::Elsewhere : Target::None;
        if (GetParent(window) == this->window()) return Target::None;
    }
    return Target::None;
}

// The source's kind is checked against the area it lands on: a picture released on the toolbar or
// an item released on the menu changes nothing, so a plain click leaves the choice as it was.
void uscButtons::drop(ActionControl& source, POINT screen) {
    switch (target_of(WindowFromPoint(screen))) {
        case Target::Menu:
            if (source.kind == L"PictureBox") subHandleComboItemDrop(source.tag);
            break;
        case Target::Toolbar:
            if (source.kind == L"ButtonPlus") subHandlepicButtonsDrop(source.tag);
            break;
        case Target::Elsewhere: subDoDragDrop(source); break;
        case Target::None: break;
    }
}

void uscButtons::UserControl_Initialize() {
    shared::dialogs::subTranslateControls(controls());
    optDefault_->put_Caption(modLangs::sF_OPTIONS_IMCHATSTYLE_COMBO_STYLE_STANDARD());
    optAll_->put_Caption(modLangs::LNGALL());
    optMinimum_->put_Caption(modLangs::LNGMINIMUM());
    subGetSettings();
    subAlignImages();
    // The tick arrives through the message loop, so docking waits until the page is set up.
    // first_docking stops the timer, which would otherwise fire every 100 ms.
    SetTimer(fraSingleActions_.handle(), kDockTimer, 100, nullptr);
    // The host's menu texts name the contact with "%s".
    for (ActionControl& item : btnCommandItem_) {
        wchar_t key[128] = {};
        GetWindowTextW(item.window->handle(), key, 128);
        const std::wstring caption = std::wstring(7, L' ') + shared::replace_all(shared::dialogs::LNG_Translate(key), L"%s", L" X");
        SetWindowTextW(item.window->handle(), caption.c_str());
    }
    const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};
    InitCommonControlsEx(&classes);
    tooltips_.window = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window(), nullptr,
                                       nullptr, nullptr);
    for (ActionControl& picture : picButtons_) {
        wchar_t key[128] = {};
        GetWindowTextW(picture.window->handle(), key, 128);
        std::wstring tooltip = shared::replace_all(shared::dialogs::LNG_Translate(key), L"%s", L" X");
        // The window's text is its tooltip too, for a reader of the window.
        SetWindowTextW(picture.window->handle(), tooltip.c_str());
        // Without a tooltip window the texts are still translated; only hovering shows nothing.
        if (!tooltips_.window) continue;
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        // uId is a window handle, and the tooltip subclasses that window to see the mouse itself,
        // so nothing has to relay messages to it.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = window();
        tool.uId = reinterpret_cast<UINT_PTR>(picture.window->handle());
        tool.lpszText = tooltip.data();
        SendMessageW(tooltips_.window, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    uscHeading_->put_Caption(modLangs::LNGCUSTOMIZETOLVOEMAILTOOLBAR());
}

void uscButtons::subGetSettings() {
    shared::guarded(L"subGetSettings", [&] {
        subSetLastStep(L"Setting up values for the buttons tab");
        subSetupButtons(false);
        subUpdateOptions();
    });
}

// Rebuilds both areas from the store, so drops not yet saved are replaced by the stored lists. Ids
// that match no control are skipped.
void uscButtons::subSetupButtons(bool dock) {
    shared::guarded(L"subSetupButtons", [&] {
        subSetLastStep(L"");
        for (ActionControl& picture : picButtons_) show_action(picture, false);
        for (ActionControl& item : btnCommandItem_) show_action(item, false);
        const cSettings& settings = store();
        for (const std::wstring& id : settings.ButtonsQuickLaunch.value())
            for (ActionControl& picture : picButtons_)
                if (!id.empty() && picture.tag == id) show_action(picture, true);
        for (const std::wstring& id : settings.ButtonsDropDown.value())
            for (ActionControl& item : btnCommandItem_)
                if (!id.empty() && item.tag == id) {
                    show_action(item, true);
                    break;
                }
        if (dock) {
            subDockLefts();
            subDockTops();
        }
    });
}

void uscButtons::subDockLefts() {
    shared::guarded(L"subDockLefts", [&] {
        subSetLastStep(L"Docking all the buttons visible to the left");
        // After subAlignImages background_.left is 2095, so the first visible picture goes to 2135
        // and, if that one is 300 wide, the next to 2475. A hidden picture takes no room: it gets
        // the current x without advancing it.
        long x = background_.left + 40;
        const ActionControl* previous = nullptr;
        for (ActionControl& picture : picButtons_) {
            if (picture.visible) {
                if (previous) x = previous->left + previous->width + 40;
                previous = &picture;
            }
            picture.left = x;
            place(picture);
        }
    });
}

void uscButtons::subDockTops() {
    shared::guarded(L"subDockTops", [&] {
        subSetLastStep(L"Docking all the buttons visible to the top");
        // Visible items stand 300 apart from 50: three give 50, 350 and 650 and a frame height of
        // 1000. With none visible y stays 50 and the frame is 400 high.
        long y = 50;
        bool first = true;
        for (ActionControl& item : btnCommandItem_) {
            if (item.visible) {
                if (!first) y += 300;
                first = false;
            }
            item.top = y;
            place(item);
        }
        set_frame_height(static_cast<short>(y + 350));
    });
}

// frame_ is updated along with the window because subAlignImages reads the height back from it.
void uscButtons::set_frame_height(long height) {
    frame_.bottom = frame_.top + height;
    SetWindowPos(fraSingleActions_.handle(), nullptr, 0, 0, twips_to_pixels(frame_.right - frame_.left, true),
                 twips_to_pixels(height, false), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void uscButtons::subAlignImages() {
    // The same box as picDropdownMock_ gets in build; change both together, since toolbar and menu
    // are lined up against it.
    const RECT mock = twips_box(460, 1080, 1635, 330);
    const long width = background_.right - background_.left;
    // The toolbar moves to start at the drop-down button's right edge with its width kept: left
    // 2056 becomes 2095, right 5882 becomes 5921.
    background_.left = mock.right;
    background_.right = background_.left + width;
    MoveWindow(PicBackground_.handle(), twips_to_pixels(background_.left, true), twips_to_pixels(background_.top, false),
               twips_to_pixels(width, true), twips_to_pixels(background_.bottom - background_.top, false), TRUE);
    end_.left = background_.right - kEndWidth;
    end_.right = background_.right;
    MoveWindow(picEnd_.handle(), twips_to_pixels(end_.left, true), twips_to_pixels(end_.top, false),
               twips_to_pixels(kEndWidth, true), twips_to_pixels(end_.bottom - end_.top, false), TRUE);
    // The menu overlaps the drop-down button by a fourteenth of its height.
    const long height = frame_.bottom - frame_.top;
    // 1410 less 330 / 14 is 1386.4, rounded to 1386.
    frame_.top = std::lrint(mock.bottom - (mock.bottom - mock.top) / 14.0);
    frame_.left = mock.left;
    frame_.bottom = frame_.top + height;
    SetWindowPos(fraSingleActions_.handle(), nullptr, twips_to_pixels(frame_.left, true),
                 twips_to_pixels(frame_.top, false), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void uscButtons::first_docking() {
    KillTimer(fraSingleActions_.handle(), kDockTimer);
    subDockLefts();
    subDockTops();
    show(fraSingleActions_.handle(), true);
    subSetupButtons(true);
}

void uscButtons::subUpdateOptions() {
    shared::guarded(L"subUpdateOptions", [&] {
        subSetLastStep(L"Updating options");
        // All are cleared first because type 3, the custom choice, selects none; 0 and unknown
        // values fall to the default preset.
        for (auto* option : {optDefault_, optAll_, optMinimum_}) option->put_Value(false);
        switch (store().ButtonsType.value()) {
            case 1: optAll_->put_Value(true); break;
            case 2: optMinimum_->put_Value(true); break;
            case 3: break;
            default: optDefault_->put_Value(true); break;
        }
    });
}

void uscButtons::preset_click(shared::dialogs::zuscOption* option) {
    // Turns away calls nested in the put_Value loop below, so clearing the other options cannot
    // start another preset.
    if (blnInOptionClick) return;
    blnInOptionClick = true;
    if (option->Value())
        for (auto* other : {optDefault_, optAll_, optMinimum_})
            if (other != option) other->put_Value(false);
    blnInOptionClick = false;
    if (!option->Value()) return;
    cSettings& settings = store();
    if (option == optAll_) {
        settings.ButtonsDropDown = read_button_list(fncAllDropDown());
        settings.ButtonsQuickLaunch = read_button_list(fncAllQuickLaunch());
        settings.ButtonsType = 1;
    } else if (option == optMinimum_) {
        settings.ButtonsDropDown = read_button_list(kMinimumDropDown);
        settings.ButtonsQuickLaunch = read_button_list(kMinimumQuickLaunch);
        settings.ButtonsType = 2;
    } else {
        settings.ButtonsDropDown = read_button_list(kDefaultDropDown);
        settings.ButtonsQuickLaunch = read_button_list(fncDefaultQuickLaunch());
        settings.ButtonsType = 0;
    }
    // The preset's lists are in the store by now, so redrawing from it shows the preset in place
    // of any earlier drops.
    subSetupButtons(true);
}

void uscButtons::subHandleComboItemDrop(const std::wstring& id) {
    // The type changes at once, while the list waits for subSaveSettings. The dropped picture also
    // stays on the toolbar, and an action already in the menu changes nothing but the type.
    store().ButtonsType = 3;
    for (ActionControl& item : btnCommandItem_)
        if (item.tag == id) show_action(item, true);
    subDockTops();
    subUpdateOptions();
}

// Action 2 has no picture, so dropping its item here shows nothing new, though the type still
// becomes custom.
void uscButtons::subHandlepicButtonsDrop(const std::wstring& id) {
    store().ButtonsType = 3;
    for (ActionControl& picture : picButtons_)
        if (picture.tag == id) show_action(picture, true);
    subDockLefts();
    subUpdateOptions();
}

// The control is hidden, not destroyed, so a preset or a drop from the other area can show the
// action again.
void uscButtons::subDoDragDrop(ActionControl& source) {
    shared::guarded(L"subDoDragDrop", [&] {
        subSetLastStep(L"");
        store().ButtonsType = 3;
        if (source.name == L"picButtons") {
            show_action(source, false);
            subDockLefts();
        } else if (source.name == L"btnCommandItem") {
            show_action(source, false);
            subDockTops();
        }
        subUpdateOptions();
    });
}

std::wstring uscButtons::fncGetActiveDropdowns() const {
    std::wstring list;
    shared::guarded(L"fncGetActiveDropdowns", [&] {
        subSetLastStep(L"Calculating active dropdowns");
        list = visible_ids(btnCommandItem_);
    });
    return list;
}

std::wstring uscButtons::fncGetQuickLaunchButtons() const {
    std::wstring list;
    shared::guarded(L"fncGetQuickLaunchButtons", [&] {
        subSetLastStep(L"Calculating active quicklaunch buttons");
        list = visible_ids(picButtons_);
    });
    return list;
}

void uscButtons::subSaveSettings() {
    shared::guarded(L"uscButtons.subSaveSettings", [&] {
        subSetLastStep(L"Saving Button settings");
        cSettings& settings = store();
        // Both lists are rebuilt from the visible flags, so the stored ids come out in ascending
        // order, and an area with nothing visible is stored as an empty list.
        settings.ButtonsDropDown = split_ids(fncGetActiveDropdowns());
        settings.ButtonsQuickLaunch = split_ids(fncGetQuickLaunchButtons());
    });
}

}  // namespace dlgsettings
