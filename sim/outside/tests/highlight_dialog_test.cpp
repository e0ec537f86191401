// The highlight-settings stand-in as the settings dialog's calling page uses it: created
// by ProgID, given a mode, a country and a caption, shown modally, and answered through
// its real window.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "TolvoHighlightSettings.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/testing/dialog_watch.h"
#include "kit/testing/hresult.h"
#include "sim/outside/highlight/highlight_resources.h"

using kit::com::Bstr;
using kit::com::ComPtr;

namespace {

// Drives the country window with window messages while Show is modal, then reads the outcome from
// the COM object. For each table row the watcher's callback first records how the window opened
// and then runs the row's answer, which has to end in the window closing so that Show can return.
// Result and country are read only after that. A second test covers the object before it is shown:
// refused modes and an empty result.
std::wstring window_text(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// Selects the list entry with that text as a user's click would (the list tells its dialog).
void select_country(HWND dialog, const wchar_t* label) {
    HWND list = GetDlgItem(dialog, IDC_COUNTRIES);
    // A start index of -1 makes the search cover the whole list from its first entry.
    const LRESULT index = SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(label));
    // A failed assertion leaves only this helper; the row's answer still goes on to its next step.
    ASSERT_NE(LB_ERR, index) << label;
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // LB_SETCURSEL does not notify the parent, so the notification a real click would cause is
    // sent by hand. Without it the dialog would not hear of the new selection.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_COUNTRIES, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// Needs a selected entry that is scrolled into view, since the click point is taken from that
// entry's rectangle, two pixels inside its corner. The four messages follow the order Windows
// delivers for a double click: down, up, double click, up.
void double_click_selected(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_COUNTRIES);
    RECT item{};
    SendMessageW(list, LB_GETITEMRECT, SendMessageW(list, LB_GETCURSEL, 0, 0), reinterpret_cast<LPARAM>(&item));
    const LPARAM point = MAKELPARAM(item.left + 2, item.top + 2);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(list, WM_LBUTTONUP, 0, point);
    SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
    SendMessageW(list, WM_LBUTTONUP, 0, point);
}

// BM_CLICK lets the button itself notify the dialog, so the command arrives by the same route as
// from a mouse click.
void press(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// Filled when the window opens, before the answer runs, because the window no longer exists when
// the expectations are checked.
struct Seen {
    std::wstring caption;
    std::wstring selected;  // the list's selection when the window opened
    bool ok_enabled = false;
    bool check_box_visible = false;
};

struct Case {
    const char* what;
    // Mode 0 shows the highlight check box and mode 1 hides it; the test derives the expected
    // visibility from this value.
    long mode;
    const wchar_t* current;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get all
    // they need from the window handle.
    void (*answer)(HWND dialog);
    const wchar_t* result;
    const wchar_t* country;
    const wchar_t* selected_at_open;  // empty: nothing selected
};

// The expected country shows where the answer comes from: OK gives the list's key, so opening with
// "de" yields "DE", while Cancel gives back the opening text, even an unknown one such as "XX".
const Case kCases[] = {
    {"OK on another country", 1, L"DE",
     [](HWND d) {
         select_country(d, L"France (+33)");
         press(d, IDOK);
     },
     L"Ok", L"FR", L"Germany (+49)"},
    {"OK on the country it opened with, key in lower case", 1, L"de", [](HWND d) { press(d, IDOK); }, L"Ok", L"DE",
     L"Germany (+49)"},
    {"double click on a country", 0, L"US",
     [](HWND d) {
         select_country(d, L"Switzerland (+41)");
         double_click_selected(d);
     },
     L"Ok", L"CH", L"United States (+1)"},
    {"Cancel after choosing", 1, L"DE",
     [](HWND d) {
         select_country(d, L"France (+33)");
         press(d, IDCANCEL);
     },
     L"Cancel", L"DE", L"Germany (+49)"},
    {"OK with nothing selected does nothing, then closing", 1, L"XX",
     [](HWND d) {
         press(d, IDOK);
         // The close is posted rather than sent, so it is handled after the callback has returned.
         // The window check covers the case where OK did close the dialog.
         if (IsWindow(d)) PostMessageW(d, WM_CLOSE, 0, 0);
     },
     L"Cancel", L"XX", L""},
};

TEST(HighlightSettingsDialog, AnswersAsTheUserChoseInItsWindow) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ComPtr<ITolvoHighlightSettings2> dialog;
        ASSERT_HR(S_OK, kit::com::create_instance(L"TolvoDialog.TolvoHighlightSettings2", dialog, CLSCTX_ALL));
        ASSERT_HR(S_OK, dialog->put_Mode(c.mode));
        ASSERT_HR(S_OK, dialog->put_CurrentCountry(Bstr(c.current).get()));
        ASSERT_HR(S_OK, dialog->put_Caption(Bstr(L"Tolvo\u2122: Select a Country").get()));

        Seen seen;
        // The watcher must exist before Show, which does not return until the window closes. It
        // refers to seen, which is declared first and so outlives it.
        kit::testing::DialogWatch watch([&](HWND window) {
            seen.caption = window_text(window);
            HWND list = GetDlgItem(window, IDC_COUNTRIES);
            const LRESULT at = SendMessageW(list, LB_GETCURSEL, 0, 0);
            // LB_ERR means no selection; the recorded text then stays empty, which is what the
            // "XX" row expects.
            if (at != LB_ERR) {
                wchar_t text[128] = {};
                SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
                seen.selected = text;
            }
            seen.ok_enabled = IsWindowEnabled(GetDlgItem(window, IDOK)) != FALSE;
            // The control's own style bit is read because IsWindowVisible would also depend on
            // whether the parent window is visible yet.
            seen.check_box_visible =
                (GetWindowLongW(GetDlgItem(window, IDC_HIGHLIGHT_NUMBERS), GWL_STYLE) & WS_VISIBLE) != 0;
            // Runs last, since it may destroy the window that the lines above query.
            c.answer(window);
        });
        ASSERT_HR(S_OK, dialog->Show());

        EXPECT_EQ(1, watch.dialogs_seen());
        EXPECT_FALSE(watch.timed_out());
        EXPECT_EQ(L"Tolvo\u2122: Select a Country", seen.caption);
        EXPECT_EQ(c.selected_at_open, seen.selected);
        // OK must be enabled exactly when an entry was selected at opening.
        EXPECT_EQ(*c.selected_at_open != 0, seen.ok_enabled);
        EXPECT_EQ(c.mode == 0, seen.check_box_visible);
        Bstr result, country;
        ASSERT_HR(S_OK, dialog->get_Result(result.put()));
        ASSERT_HR(S_OK, dialog->get_SelectedCountry(country.put()));
        EXPECT_EQ(c.result, result.str());
        EXPECT_EQ(c.country, country.str());
    }
}

TEST(HighlightSettingsDialog, RefusesUnknownModesAndStartsWithNoResult) {
    ComPtr<IDispatch> plain;
    ASSERT_HR(S_OK, kit::com::create_instance(L"TolvoDialog.TolvoHighlightSettings2", plain, CLSCTX_ALL));
    ComPtr<ITolvoHighlightSettings2> dialog;
    ASSERT_HR(S_OK, plain.query(dialog));
    EXPECT_HR(E_INVALIDARG, dialog->put_Mode(2));
    EXPECT_HR(E_INVALIDARG, dialog->put_Mode(-1));
    // Starting from -1 proves that the 0 comes from get_Mode, and so that neither refused value
    // was stored.
    long mode = -1;
    ASSERT_HR(S_OK, dialog->get_Mode(&mode));
    EXPECT_EQ(0, mode);
    Bstr result;
    ASSERT_HR(S_OK, dialog->get_Result(result.put()));
    EXPECT_EQ(L"", result.str());
}

}  // namespace
