/*
 * Shows the button pictures as rows on a tall panel, picInternal_, which slides behind a shorter
 * window, picExternal_. build() makes the fixed windows; subGetSettings adds a radio button and a
 * picture for each gallery entry, sets the scroll range and ticks the stored choice;
 * subSaveSettings writes the choice back to the store. The choice is held in no field: the radio
 * buttons are the state, and they are asked by message. An entry's index is also the number stored
 * as SignatureId, so the gallery's order matters to saved settings. The scroll position is kept in
 * twips in the scroll bar, and place_panel() derives the panel's place from it.
 */
#include "dlgsettings/pages/signature_page.h"

#include <algorithm>

#include "dlgsettings/pages/placeholder_art.h"

#include "dlgsettings/lang_keys.h"
#include "dlgsettings/library_state.h"
#include "dlgsettings/settings_form.h"
#include "dlgsettings/signature_gallery.h"
#include "kit/forms/twips.h"
#include "shared/runtime/guard.h"

namespace dlgsettings {

using kit::forms::twips_rect;
using kit::forms::twips_to_pixels;
using modErroHandling::subSetLastStep;

namespace {

constexpr UINT_PTR kShowGalleryTimer = 1;
constexpr long kPanelLeft = 30;  // twips, inside the gallery's window

// A stand-in for a downloaded button picture, of the size its key names: the command type
// on the button's colour, on white or on the panel's white for a transparent one.
kit::win::UniqueBitmap placeholder_picture(const GalleryPicture& picture) {
    // The key decides the look: a key of the form X_green_white_Y gives a green button with the
    // text X and 3 pixels of background around it. The two searches may share the underscore
    // between the words. A key with no underscore is used whole as the text, since substr then
    // runs to its end.
    const std::wstring& key = picture.key;
    ButtonArt art;
    art.width = picture.width;
    art.height = picture.height;
    if (key.find(L"_green_") != std::wstring::npos) art.button = RGB(0x2E, 0x9E, 0x3E);
    art.inset = key.find(L"_white_") != std::wstring::npos ? 3 : 0;
    art.corner = 8;
    art.text = key.substr(0, key.find(L'_'));
    return placeholder_art(art);
}

// HIMETRIC has 2540 units to the inch, so 24 pixels at 96 dpi give 635. MulDiv rounds to the
// nearest unit.
long himetric_height(int pixels) { return MulDiv(pixels, 2540, kit::forms::screen_dpi(false)); }

void move_to(HWND window, long left_twips, long top_twips) {
    SetWindowPos(window, nullptr, twips_to_pixels(left_twips, true), twips_to_pixels(top_twips, false), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void resize_to(HWND window, long width_twips, long height_twips) {
    SetWindowPos(window, nullptr, 0, 0, twips_to_pixels(width_twips, true), twips_to_pixels(height_twips, false),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void uscSignature2::build() {
    uscHeading2_ = &heading(120, 0, 5775, 435);
    icon(place(120, 525, 375, 375), L'S');
    chkTolvoSignNew_ = &checkbox(480, 480, 5505, 330);
    chkSignTolvoReply_ = &checkbox(480, 840, 4995, 570);

    // A scroll bar control reports to its parent with WM_VSCROLL, so it gets a holder window of
    // its own to catch that. The settings window's wheel code sends its message to the bar's
    // parent too, and so arrives in scrolled() by the same way.
    if (!scroll_holder_.create(window(), twips_rect(5610, 1140, 255, 3990), WS_VISIBLE,
                               [this](UINT message, WPARAM wparam, LPARAM, LRESULT& result) {
                                   if (message != WM_VSCROLL) return false;
                                   scrolled(wparam);
                                   result = 0;
                                   return true;
                               }))
        shared::raise(E_FAIL, L"The scroll bar could not be made");
    RECT bar;
    GetClientRect(scroll_holder_.handle(), &bar);
    VScroll1_ = CreateWindowExW(0, L"SCROLLBAR", L"", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, bar.right, bar.bottom,
                                scroll_holder_.handle(), nullptr, nullptr, nullptr);
    if (!VScroll1_) shared::raise(E_FAIL, L"The scroll bar could not be made");

    // Made hidden; the timer started in UserControl_Initialize shows it when the rows are ready.
    if (!picExternal_.create(window(), twips_rect(120, 1380, 5475, 3735), WS_CLIPCHILDREN,
                             [this](UINT message, WPARAM wparam, LPARAM, LRESULT& result) {
                                 if (message != WM_TIMER || wparam != kShowGalleryTimer) return false;
                                 // The timer is stopped at its first tick, since otherwise it
                                 // would repeat every 100 ms. The panel is shown before the window
                                 // around it, so both appear together.
                                 KillTimer(picExternal_.handle(), kShowGalleryTimer);
                                 show(picInternal_.handle(), true);
                                 show(picExternal_.handle(), true);
                                 result = 0;
                                 return true;
                             }))
        shared::raise(E_FAIL, L"The gallery could not be made");
    // The radio buttons are children of this panel, so their clicks arrive here.
    if (!picInternal_.create(picExternal_.handle(), twips_rect(kPanelLeft, 0, 5340, 3855), WS_CLIPCHILDREN,
                             [this](UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
                                 if (message != WM_COMMAND || HIWORD(wparam) != BN_CLICKED) return false;
                                 // The buttons are created without an identifier, so the one
                                 // clicked is found by its window handle, which WM_COMMAND carries
                                 // in lparam.
                                 for (size_t i = 0; i < entries_.size(); ++i)
                                     if (entries_[i].option == reinterpret_cast<HWND>(lparam)) select(i);
                                 result = 0;
                                 return true;
                             }))
        shared::raise(E_FAIL, L"The gallery could not be made");
    picExternal_.set_back_colour(GetSysColor(COLOR_BTNFACE));
    // White like the default background of the button art, so that a picture's edge does not show
    // against the panel.
    picInternal_.set_back_colour(RGB(255, 255, 255));
}

// Publishes the scroll bar for the settings window's mouse wheel; the form sets objScrollBar back
// to null before it removes the page. The timer comes last, when the gallery is filled, scrolled
// and ready to be seen.
void uscSignature2::UserControl_Initialize() {
    objScrollBar = VScroll1_;
    subSetCaptions();
    subGetSettings();
    SetTimer(picExternal_.handle(), kShowGalleryTimer, 100, nullptr);
}

// The heading and the two check boxes are not in controls(), so they are given their captions
// directly. This page enters no control there, and the list passed to the translation is empty.
void uscSignature2::subSetCaptions() {
    uscHeading2_->put_Caption(modLangs::LNGSIGNATURES());
    chkSignTolvoReply_->put_Caption(modLangs::LNGSIGNTOLVOREPLY());
    chkTolvoSignNew_->put_Caption(modLangs::LNGSIGNTOLVONEW());
    shared::dialogs::subTranslateControls(controls());
}

// Takes the painting and the mouse messages of one picture; the return value tells the window
// whether the message was dealt with. `index` must name an existing entry, as it is not checked
// here.
bool uscSignature2::picture_message(size_t index, UINT message, LRESULT& result) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(entries_[index].picture->handle(), &paint);
            kit::win::UniqueDc source(CreateCompatibleDC(dc));
            // Without a bitmap or a memory context nothing is copied and the row keeps its white
            // background; EndPaint is still reached, as each BeginPaint needs it.
            if (source && entries_[index].bitmap) {
                kit::win::SelectedObject selected(source.get(), entries_[index].bitmap.get());
                BitBlt(dc, 0, 0, entries_[index].size.cx, entries_[index].size.cy, source.get(), 0, 0, SRCCOPY);
            }
            EndPaint(entries_[index].picture->handle(), &paint);
            break;
        }
        // A click on the picture does the same as a click on its radio button.
        case WM_LBUTTONUP: select(index); break;
        case WM_MOUSEMOVE: hover(index); break;
        default: return false;
    }
    result = 0;
    return true;
}

void uscSignature2::subGetSettings() {
    const cSettings& settings = store();
    chkTolvoSignNew_->put_Value(settings.SignNew);
    chkSignTolvoReply_->put_Value(settings.SignReplies);

    const bool outlook = is_outlook_host();
    long top = 0, height = 0;
    entries_.clear();
    entries_.reserve(gallery_pictures().size());
    for (const GalleryPicture& picture : gallery_pictures()) {
        // Rows are stacked by adding the height of the row before: heights of 500 and 600 twips
        // give tops of 0 and 500, and after the loop top + height is 1100, the height of the whole
        // gallery.
        top += height;
        height = gallery_row_height(himetric_height(picture.height));
        // The handler below keeps this number and not a pointer to the entry, so it does not
        // depend on where the vector holds its elements.
        const size_t n = entries_.size();
        Entry& entry = entries_.emplace_back();
        entry.size = SIZE{picture.width, picture.height};
        entry.bitmap = placeholder_picture(picture);
        entry.address = gallery_address(settings.ButtonImageBase, picture.key, outlook);
        entry.picture = std::make_unique<kit::forms::ChildWindow>();
        if (!entry.picture->create(picInternal_.handle(), twips_rect(270, top, 5100, height), WS_VISIBLE,
                                   [this, n](UINT message, WPARAM, LPARAM, LRESULT& result) {
                                       return picture_message(n, message, result);
                                   }))
            shared::raise(E_FAIL, L"The gallery could not be made");
        entry.picture->set_back_colour(RGB(255, 255, 255));
        // The key names the picture for a reader of the window.
        SetWindowTextW(entry.picture->handle(), picture.key.c_str());
        // Centres the button, 195 twips high, on its row: a row at 1000 with a height of 600 puts
        // it from 1205 to 1400.
        const RECT option = twips_rect(0, top + height / 2 - 95, 240, 195);
        // BS_RADIOBUTTON does not tick itself when clicked. select() does that for clicks on
        // buttons and pictures alike, which keeps one place in charge of the choice.
        entry.option = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON, option.left,
                                       option.top, option.right - option.left, option.bottom - option.top,
                                       picInternal_.handle(), nullptr, nullptr, nullptr);
        if (!entry.option) shared::raise(E_FAIL, L"The gallery could not be made");
    }
    const long gallery = top + height;
    resize_to(picInternal_.handle(), 5340, gallery);

    RECT external;
    GetClientRect(picExternal_.handle(), &external);
    // The furthest the panel can move up, in twips: a gallery of 20000 in a window showing 3735
    // can move 16265. A gallery shorter than the window gives 0 and does not move. The page size
    // is left at 0, because a larger one would keep the bar from reaching this maximum.
    const long maximum = std::max(0L, gallery - kit::forms::pixels_to_twips(external.bottom, false));
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, static_cast<int>(maximum), 0, 0, 0};
    SetScrollInfo(VScroll1_, SB_CTL, &info, TRUE);
    // The steps are shares of the whole gallery, a tenth for a line and a quarter for a page,
    // rounded to whole twips: 12000 gives 1200 and 3000.
    small_change_ = std::lrint(gallery / 10.0);
    large_change_ = std::lrint(gallery / 4.0);

    // A stored number that names no picture selects none.
    const long id = settings.SignatureId;
    if (id >= 0 && static_cast<size_t>(id) < entries_.size()) select(static_cast<size_t>(id));
    SetScrollPos(VScroll1_, SB_CTL,
                 static_cast<int>(gallery_scroll_position(id, static_cast<long>(entries_.size()), 0, maximum)), TRUE);
    // SetScrollPos sends no WM_VSCROLL, so the panel has to be moved to the new position by hand.
    place_panel();
}

// Sets every button, so that ticking one clears the others; an index beyond the list would clear
// all. BM_SETCHECK causes no BN_CLICKED, so this does not call itself through the panel's handler.
void uscSignature2::select(size_t index) {
    for (size_t i = 0; i < entries_.size(); ++i)
        SendMessageW(entries_[i].option, BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Needed because fncGetSelId() returns 0 both for the first picture and for no picture.
bool uscSignature2::any_selected() const {
    return std::any_of(entries_.begin(), entries_.end(), [](const Entry& entry) {
        return SendMessageW(entry.option, BM_GETCHECK, 0, 0) == BST_CHECKED;
    });
}

// Moves the border to the picture under the mouse and takes it off the others. No message for the
// mouse leaving is handled, so the last picture keeps its border until another is entered.
void uscSignature2::hover(size_t index) {
    shared::guarded(L"picGraphic_MouseMove", [&] {
        subSetLastStep(L"Indicating which picture is being moused over");
        for (size_t i = 0; i < entries_.size(); ++i) {
            HWND picture = entries_[i].picture->handle();
            const LONG_PTR style = GetWindowLongPtrW(picture, GWL_STYLE);
            const LONG_PTR wanted = i == index ? (style | WS_BORDER) : (style & ~static_cast<LONG_PTR>(WS_BORDER));
            // WM_MOUSEMOVE comes many times over the same picture; without this test each would
            // redraw the frame and flicker.
            if (wanted == style) continue;
            SetWindowLongPtrW(picture, GWL_STYLE, wanted);
            // A changed border style takes effect only after SetWindowPos with SWP_FRAMECHANGED.
            SetWindowPos(picture, nullptr, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
    });
}

// Turns a scroll request into a new position, then moves the panel. Other requests, such as the
// end of scrolling, leave everything as it is.
void uscSignature2::scrolled(WPARAM request) {
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(VScroll1_, SB_CTL, &info);
    long position = info.nPos;
    switch (LOWORD(request)) {
        case SB_LINEUP: position -= small_change_; break;
        case SB_LINEDOWN: position += small_change_; break;
        case SB_PAGEUP: position -= large_change_; break;
        case SB_PAGEDOWN: position += large_change_; break;
        case SB_TOP: position = info.nMin; break;
        case SB_BOTTOM: position = info.nMax; break;
        // The position during a drag is taken from nTrackPos, which has the full 32 bits, where
        // the message itself has room for only 16.
        case SB_THUMBTRACK: position = info.nTrackPos; break;
        case SB_THUMBPOSITION: position = HIWORD(request); break;
        default: return;
    }
    // Line and page steps may overshoot: from 500, a step of 1200 up gives -700, which becomes 0.
    position = std::clamp(position, static_cast<long>(info.nMin), static_cast<long>(info.nMax));
    SetScrollPos(VScroll1_, SB_CTL, static_cast<int>(position), TRUE);
    place_panel();
}

// Scrolling down moves the panel up, hence the minus: position 3000 places its top at -3000 twips,
// or -200 pixels at 96 dpi.
void uscSignature2::place_panel() { move_to(picInternal_.handle(), kPanelLeft, -GetScrollPos(VScroll1_, SB_CTL)); }

std::wstring uscSignature2::fncGetSelURL() const {
    for (const Entry& entry : entries_)
        if (SendMessageW(entry.option, BM_GETCHECK, 0, 0) == BST_CHECKED) return entry.address;
    return L"";
}

// 0 is also the number of the first picture, so a caller who must tell the two apart asks
// any_selected() first.
short uscSignature2::fncGetSelId() const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (SendMessageW(entries_[i].option, BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<short>(i);
    return 0;
}

// The command is found from the address alone, using the same ButtonImageBase that subGetSettings
// built the address with. It stays empty if the search does not finish.
std::wstring uscSignature2::fncGetCommand(const std::wstring& strURL) const {
    std::wstring command;
    shared::guarded(L"fncGetCommand", [&] {
        subSetLastStep(L"Finding Tolvo: link for current url " + strURL);
        command = gallery_command(strURL, store().ButtonImageBase);
    });
    return command;
}

// Writes to the store in memory only; the form's cmdOK_Click is what calls SaveSettings. The two
// check boxes come first, so they are kept even when no picture is selected.
void uscSignature2::subSaveSettings() {
    shared::guarded(L"uscSignatures.subSaveSettings", [&] {
        subSetLastStep(L"Saving settings for signature");
        cSettings& settings = store();
        settings.SignNew = chkTolvoSignNew_->Value();
        settings.SignReplies = chkSignTolvoReply_->Value();
        // With no picture selected (a stored number that names none) the signature stays
        // as it was read.
        if (!any_selected()) return;
        // Address, command and number are set together, so that all three describe the same
        // picture.
        const std::wstring url = fncGetSelURL();
        settings.SignatureURL = url;
        settings.SignatureCommand = fncGetCommand(url);
        settings.SignatureId = fncGetSelId();
    });
}

}  // namespace dlgsettings
