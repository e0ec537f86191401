/*
 * Runs the settings window: Form_Load makes the tab column and the OK and Cancel buttons, and a
 * short timer opens the first page. A click on a tab goes through subSetEnabled, which recolours
 * the tabs, to subSetCurrentControlTab, which has the old page write to the shared store, removes
 * it and puts the new one in its place under the name CurrTab. OK saves the current page and then
 * the store itself; Cancel only unloads. The window procedure is replaced so that the mouse wheel
 * can move a page's scroll bar, and it reaches its data through two globals, which therefore serve
 * one settings window at a time.
 */
#include "dlgsettings/settings_form.h"

#include <olectl.h>

#include "dlgsettings/library_state.h"
#include "dlgsettings/settings_store.h"
#include "kit/com/variant.h"
#include "kit/forms/twips.h"
#include "kit/win/gdi.h"
#include "shared/dialogs/dialog_languages.h"
#include "shared/outlook/outlook_code.h"
#include "shared/runtime/guard.h"

namespace dlgsettings {

using kit::com::ComPtr;
using kit::com::Variant;
using kit::forms::FormControl;
using modErroHandling::subSetLastStep;
using shared::check;
using shared::guarded;

// The window procedure that was there before WheelWindowProc; null means that the window is not
// subclassed. It is global because the callback is static and has no form object at hand.
WNDPROC lngPrevWndProc = nullptr;
// The scroll bar that the wheel moves. A page with such a bar sets it while initialising, and null
// makes the wheel code do nothing.
HWND objScrollBar = nullptr;

namespace {

const wchar_t kButtonProgId[] = L"ButtonPlusCtl.ButtonPlus";
const wchar_t kTestTradeMark[] = L"Tolvo Settings (test)";
constexpr UINT kFirstPageTimer = 1;
// A COLORREF holds blue in its highest byte, so this is RGB(0x31, 0x6A, 0xC5), the same blue as
// the dot in tab_picture().
constexpr long kSelectedBack = 0xC56A31;  // 12937777, a blue
constexpr long kWhite = 0xFFFFFF;

// One tab: the control's name, its place in twips, the phrase key that is translated into its
// caption, and the name passed to make_page().
struct Tab {
    const wchar_t* name;
    long left, top;
    const wchar_t* caption;
    const wchar_t* page;
};
// The tops are 555 twips apart, which is also the height Form_Load gives each button, so the
// column has no gaps. Form_Load repeats some of these tops when it closes up after hidden tabs, so
// a change here has to be made there too.
const Tab kTabs[] = {
    {L"btnCalling", 70, 130, L"LNGONLYCALL", L"uscCalling"},
    {L"btnContacts", 75, 685, L"LNGCONTACTS", L"uscContacts"},
    {L"btnEmail", 75, 1240, L"LNGEMAIL", L"uscEmail"},
    {L"btnSignature", 75, 1795, L"LNGSIGNATURES", L"uscSignature2"},
    {L"btnFolders", 75, 2350, L"LNGFOLDERS", L"uscOutlookContacts"},
    {L"btnCalendar", 75, 2905, L"LNGCALENDAR", L"uscCalendaring"},
    {L"btnJournal", 75, 3460, L"LNGJOURNALING", L"uscJournal"},
    {L"btnButtons", 75, 4015, L"LNGCUSTOMIZE", L"uscButtons"},
};

RECT at(long left, long top, long width, long height) { return RECT{left, top, left + width, top + height}; }

// The small picture left of each tab's caption: a blue dot.
ComPtr<IPictureDisp> tab_picture() {
    const int size = kit::forms::twips_to_pixels(240, true);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, size, size};
    kit::win::UniqueBrush white(CreateSolidBrush(RGB(255, 255, 255)));
    FillRect(dc, &all, white.get());
    kit::win::UniqueBrush blue(CreateSolidBrush(RGB(0x31, 0x6A, 0xC5)));
    HGDIOBJ old_brush = SelectObject(dc, blue.get());
    Ellipse(dc, 2, 2, size - 2, size - 2);
    SelectObject(dc, old_brush);
    // The bitmap has to leave the context before the picture object takes it over, as a bitmap
    // selected in a context cannot be used freely elsewhere.
    SelectObject(dc, old);
    DeleteDC(dc);
    PICTDESC desc{};
    desc.cbSizeofstruct = sizeof desc;
    desc.picType = PICTYPE_BITMAP;
    desc.bmp.hbitmap = bitmap;
    ComPtr<IPictureDisp> picture;
    // TRUE hands the bitmap to the picture object, which then deletes it. Only when that fails is
    // it still ours to delete; the result is then null, and Form_Load leaves the tabs without a
    // picture.
    if (FAILED(OleCreatePictureIndirect(&desc, IID_IPictureDisp, TRUE, picture.put_void()))) DeleteObject(bitmap);
    return picture;
}

// Raises with the property's name if it cannot be set.
void put(FormControl& control, const wchar_t* property, const Variant& value) {
    check(control.put(property, value), property);
}

// Works by exclusion: a control not named here is treated as a tab, the Frame1 divider included. A
// new control that is no tab must be added to the list, or subSetEnabled will give it a tab's tag
// and colours.
bool is_tab_or_divider(const std::wstring& name) {
    for (const wchar_t* other : {L"cmdOK", L"cmdCancel", L"timDisplayFirstPage", L"shpTabs", L"CurrTab", L"Line1"})
        if (_wcsicmp(name.c_str(), other) == 0) return false;
    return true;
}

}  // namespace

// Clears what an earlier window may have left in the global, since Form_Load subclasses only when
// it finds null there.
frmSettings::frmSettings() {
    blnLoaded = false;
    lngPrevWndProc = nullptr;
}

frmSettings::~frmSettings() { Unload(); }

void frmSettings::Form_Load() {
    guarded(L"Form_Load", [&] {
        subSetLastStep(L"Loading frmSettings");
        // A second subclassing would save WheelWindowProc as its own predecessor, and it would
        // then call itself without end.
        if (!lngPrevWndProc) {
            lngPrevWndProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&frmSettings::WheelWindowProc)));
        }
        LibraryState& state = library_state();
        // Loaded without DisplayOptions (a designer's or a test's start): test values.
        if (state.TradeMarkName.empty() && state.displays == 0) {
            state.TradeMarkName = kTestTradeMark;
            state.ShortName = L"Outlook";
            state.blnSMSButton = true;
        }

        const ComPtr<IPictureDisp> picture = tab_picture();
        for (const Tab& tab : kTabs) {
            HRESULT hr = S_OK;
            FormControl* button = add_control(kButtonProgId, tab.name, L"ButtonPlus", at(tab.left, tab.top, 2265, 555),
                                              true, &hr);
            check(hr, kButtonProgId);
            put(*button, L"Caption", Variant(tab.caption));
            // subSetEnabled reads this text as the tab's state, so it has to be there before the
            // first click.
            put(*button, L"Tag", Variant(L"False"));
            put(*button, L"CaptionAlignment", Variant(3L));
            put(*button, L"BorderStyle", Variant(0L));
            put(*button, L"ForeColor", Variant(0L));
            put(*button, L"BackColor", Variant(kWhite));
            if (picture) put(*button, L"Picture", Variant(static_cast<IDispatch*>(picture.get())));
            const std::wstring page = tab.page;
            // `page` is copied into the handler, because the local string ends with this turn of
            // the loop.
            button->site()->events().on(DISPID_CLICK, [this, button, page](const kit::controls::EventCall&) {
                handler([&] { subSetEnabled(*button, page); });
            });
        }
        for (const auto& [name, caption, left] :
             {std::tuple{L"cmdOK", L"LNGOK", 5280L}, std::tuple{L"cmdCancel", L"LNGCANCEL", 6840L}}) {
            HRESULT hr = S_OK;
            FormControl* button = add_control(kButtonProgId, name, L"ButtonPlus", at(left, 5505, 1455, 495), true, &hr);
            check(hr, kButtonProgId);
            put(*button, L"Caption", Variant(caption));
            const bool ok = std::wstring(name) == L"cmdOK";
            button->site()->events().on(DISPID_CLICK, [this, ok](const kit::controls::EventCall&) {
                handler([&] {
                    if (ok) cmdOK_Click();
                    else Unload();
                });
            });
        }
        add_frame(L"Frame1", L"Frame", at(2460, 5340, 5820, 25), RGB(0x80, 0x80, 0x80), false);
        // Behind the tab column, below every control made before it.
        add_frame(L"shpTabs", L"Shape", at(60, 105, 2295, 5895), RGB(255, 255, 255), true);

        // The store is loaded before any page can ask for it, and the translation runs when the
        // buttons it is to translate exist.
        subLoadCommonSettings();
        shared::dialogs::subTranslateControls(controls());
        set_caption(state.TradeMarkName);
        // The first page is opened by a timer after loading, so until then page_ is null. The
        // timer is stopped first, so it opens the page only once.
        set_timer(kFirstPageTimer, 100, [this] {
            kill_timer(kFirstPageTimer);
            if (FormControl* calling = control(L"btnCalling")) subSetEnabled(*calling, L"uscCalling");
        });
        // This must follow the translation, which starts from the bare phrase key in the caption;
        // spaces put there earlier would become part of the key.
        for (const wchar_t* name : {L"btnButtons", L"btnCalendar", L"btnEmail", L"btnSignature", L"btnJournal",
                                    L"btnContacts", L"btnCalling", L"btnFolders"})
            subAddSpaces(*control(name));
        // Outside Outlook the folder, calendar and journal tabs are hidden. The four above them
        // end with the signature tab at 1795, so the last tab moves up to 2350, the next free
        // place.
        if (!is_outlook_host()) {
            put(*control(L"btnButtons"), L"Top", Variant(2350L));
            for (const wchar_t* name : {L"btnCalendar", L"btnJournal", L"btnFolders"})
                put(*control(name), L"Visible", Variant(false));
        } else {
            put(*control(L"btnButtons"), L"Top", Variant(4015L));
        }
        // Here the signature tab is hidden and those below move up one step of 555, for example
        // the folders from 2350 to 1795. It must come after the general layout, because it
        // replaces the top just given to btnButtons.
        if (modOutlookCode::oua && modOutlookCode::fncGetOutlookVersion() == 9) {
            put(*control(L"btnSignature"), L"Visible", Variant(false));
            put(*control(L"btnFolders"), L"Top", Variant(1795L));
            put(*control(L"btnCalendar"), L"Top", Variant(2350L));
            put(*control(L"btnJournal"), L"Top", Variant(2905L));
            put(*control(L"btnButtons"), L"Top", Variant(3460L));
        }
        // Set last, so it stays false if a step before it raised.
        blnLoaded = true;
    });
}

void frmSettings::subAddSpaces(FormControl& button) {
    put(button, L"Caption", Variant(std::wstring(10, L' ') + button.text(L"Caption")));
}

// Records the state in Tag as well as in the colours: white on blue when selected, black on white
// when not.
void frmSettings::subSetButtonSelected(FormControl& button, bool selected) {
    guarded(L"subSetButtonSelected", [&] {
        subSetLastStep(L"Setting a button as selected");
        put(button, L"Tag", Variant(selected ? L"True" : L"False"));
        put(button, L"ForeColor", Variant(selected ? kWhite : 0L));
        put(button, L"BackColor", Variant(selected ? kSelectedBack : kWhite));
    });
}

// Tag works as a switch. "False" becomes "True", all tabs are recoloured and the page is opened.
// "True" becomes "False" and the call ends there with the page left as it is, so the next click on
// that tab builds its page afresh.
void frmSettings::subSetEnabled(FormControl& button, const std::wstring& page) {
    guarded(L"subSetEnabled", [&] {
        subSetLastStep(L"Switching to the control " + page);
        const bool marked = _wcsicmp(button.text(L"Tag").c_str(), L"True") != 0;
        put(button, L"Tag", Variant(marked ? L"True" : L"False"));
        if (!marked) return;
        // Goes through all the tabs, not just the one selected before, so that the clicked one
        // alone ends up selected.
        for (FormControl* child : controls())
            if (is_tab_or_divider(child->name())) subSetButtonSelected(*child, child == &button);
        subSetCurrentControlTab(page);
    });
}

bool frmSettings::fncControlExists() const { return control(L"CurrTab") != nullptr; }

void frmSettings::subSetCurrentControlTab(const std::wstring& name) {
    guarded(L"subSetCurrentControlTab", [&] {
        subSetLastStep(L"Setting the current control to " + name);
        // The bar belongs to the page about to go, so the wheel must lose it first. A new page
        // with a bar sets the global again while it initialises.
        objScrollBar = nullptr;
        if (page_) {
            // An error while saving the old page must not keep the user from changing tabs, so it
            // is ignored here.
            shared::ignoring_errors([&] {
                if (!fncControlExists()) return;
                subSetLastStep(L"Saving the previous settings page");
                page_->subSaveSettings();
                subSetLastStep(L"Removing the previous settings page");
                remove(L"CurrTab");
            });
            // Repeated outside the block, because an error in subSaveSettings skips the removal
            // above. The control is taken off the form before page_.reset() destroys the page that
            // owns its window.
            remove(L"CurrTab");
            page_.reset();
        }
        std::unique_ptr<SettingsPage> page = make_page(name);
        if (!page) shared::raise(static_cast<HRESULT>(0x800A01ADL), L"ActiveX component can't create object");
        // The half-built page is not used until it stands in its place.
        EnableWindow(hwnd(), FALSE);
        const bool made = page->initialise(hwnd());
        EnableWindow(hwnd(), TRUE);
        if (!made) shared::raise(static_cast<HRESULT>(0x800A01ADL), L"ActiveX component can't create object");
        // The page is added hidden, moved and only then shown, so that it does not appear for a
        // moment in the window's corner, where it was made.
        FormControl* shown = add_window(L"CurrTab", L"Page", page->window(), false);
        page_ = std::move(page);
        put(*shown, L"Left", Variant(kPageLeft));
        put(*shown, L"Top", Variant(kPageTop));
        put(*shown, L"Visible", Variant(true));
        RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    });
}

// The order matters: the page first writes its values to the store, then the store is saved, and
// Unload comes last because it ends the window and its page.
void frmSettings::cmdOK_Click() {
    guarded(L"frmSettings.cmdOK_Click", [&] {
        subSetLastStep(L"Saving current page settings");
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        // Before the first page has appeared there is no page, and nothing to save from one.
        if (page_) page_->subSaveSettings();
        subSetLastStep(L"Saving common settings");
        if (library_state().objCommonSettings) library_state().objCommonSettings->SaveSettings();
        shared::dialogs::LNG_Load();
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        Unload();
    });
}

// Setting the pointer to null makes a second call do nothing, so subUnload and Form_Unload can
// both call this. If the window is already gone, only the pointer is cleared.
void frmSettings::restore_window_procedure() {
    if (!lngPrevWndProc) return;
    if (window_exists()) SetWindowLongPtrW(hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(lngPrevWndProc));
    lngPrevWndProc = nullptr;
}

// The wheel procedure goes first, so that no wheel message is handled while the page and its
// scroll bar are being removed.
void frmSettings::Form_Unload() {
    restore_window_procedure();
    remove(L"CurrTab");
    page_.reset();
    objScrollBar = nullptr;
}

void frmSettings::subUnload() {
    restore_window_procedure();
    Unload();
}

// Moves the published scroll bar for a wheel message, and then passes every message, that one
// included, to the earlier procedure.
LRESULT CALLBACK frmSettings::WheelWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_MOUSEWHEEL && objScrollBar && IsWindow(objScrollBar)) {
        shared::ignoring_errors([&] {
            const int value = GetScrollPos(objScrollBar, SB_CTL);
            // The wheel's movement is in the high word, so the sign of the 32 bits is its sign:
            // 120 gives 0x00780000, which is positive and scrolls up. The size of the movement is
            // not used; each message moves 300.
            const int wanted = static_cast<int32_t>(wparam) > 0 ? value - 300 : value + 300;
            int lowest = 0, highest = 0;
            GetScrollRange(objScrollBar, SB_CTL, &lowest, &highest);
            // A step beyond the range is dropped and not shortened: from 200 a step up would be
            // -100, and the bar stays at 200.
            if (wanted < lowest || wanted > highest) return;
            SetScrollPos(objScrollBar, SB_CTL, wanted, TRUE);
            // SetScrollPos tells nobody, so the bar's parent is sent the message that a dragged
            // thumb would cause, and the page then moves its content. The position travels in 16
            // bits, which hold 0 to 65535.
            SendMessageW(GetParent(objScrollBar), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, wanted),
                         reinterpret_cast<LPARAM>(objScrollBar));
        });
    }
    return lngPrevWndProc ? CallWindowProcW(lngPrevWndProc, window, message, wparam, lparam) : 0;
}

}  // namespace dlgsettings
