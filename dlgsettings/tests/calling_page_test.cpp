// The calling page through the real settings window: the country button for a known and
// an unknown stored country, the highlight-settings dialog answered through its window
// (another country with OK, Cancel), the assume-country box, and the hidden incoming-call
// values kept by a visit.
#include <windows.h>

#include "kit/testing/dialog_watch.h"
#include "page_fixture.h"
#include "sim/outside/highlight/highlight_resources.h"

namespace dlgsettings_testing {
namespace {

// The country button: its caption begins with six blanks and ends in ") ...".
HWND country_button(HWND window) {
    // Looks through the child windows of whatever class, as the caption alone identifies the
    // button.
    for (HWND button : children_of_class(window, nullptr)) {
        const std::wstring text = text_of(button);
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test. The length is checked first because size() - 4 would wrap round for a shorter
        // text.
        if (text.rfind(L"      ", 0) == 0 && text.size() > 4 && text.compare(text.size() - 4, 4, L" ...") == 0)
            return button;
    }
    return nullptr;
}

// What the watch saw in the dialog. It is filled in while the dialog is open and checked by the
// test once the settings window is done.
struct CountryDialog {
    std::wstring caption;
    std::wstring selected_at_open;
};

// Answers the highlight-settings window: picks `country` (a list entry) and presses OK, or
// presses Cancel when there is none.
kit::testing::DialogWatch answer_country_dialog(CountryDialog& seen, std::wstring country) {
    // The result is captured by reference and written when the dialog appears, so the caller's
    // object must outlive the watch; the country is copied into the handler.
    return kit::testing::DialogWatch([&seen, country](HWND dialog) {
        wchar_t caption[128] = {};
        GetWindowTextW(dialog, caption, 128);
        seen.caption = caption;
        HWND list = GetDlgItem(dialog, IDC_COUNTRIES);
        // Read before anything is picked, so that it shows the dialog's own selection. With no
        // selection the list gives LB_ERR and the text stays empty.
        const LRESULT at_open = SendMessageW(list, LB_GETCURSEL, 0, 0);
        if (at_open != LB_ERR) {
            wchar_t text[128] = {};
            SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(at_open), reinterpret_cast<LPARAM>(text));
            seen.selected_at_open = text;
        }
        if (country.empty()) {
            SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
            return;
        }
        // An index of -1 starts the search at the top, and the entry must match as a whole, as in
        // "France (+33)".
        const LRESULT index = SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(country.c_str()));
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        // LB_SETCURSEL does not notify the parent, so the message that a user's click would cause
        // is sent by hand. Without it the dialog would not be told of the new selection.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_COUNTRIES, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
}

// Both cases start with the prefix 7, which belongs to neither country, so 49 and 1 show that the
// prefix is set anew from the country. The unknown "ZZ" ends as "US" in the button and in the key.
TEST_F(Pages, TheCallingPageShowsTheStoredCountryOrTheCurrentOne) {
    struct Case {
        const wchar_t* stored;
        const wchar_t* caption;
        const wchar_t* key;
        const wchar_t* prefix;
    };
    for (const Case& c : {Case{L"DE", L"      Germany (+49) ...", L"DE", L"49"},
                          Case{L"ZZ", L"      United States (+1) ...", L"US", L"1"}}) {
        OptionsKey key(own_host(L"Call"));
        key.set(L"OpenContactOnIncomingCall", number_value(0xFFFFFFFF));
        key.set(L"CreateContactForUnkownCaller", number_value(0xFFFFFFFF));
        key.set(L"AssumeCountry", number_value(0xFFFFFFFF));
        key.set(L"CountryName", text_value(c.stored));
        key.set(L"DefaultPrefix", text_value(L"7"));
        std::wstring caption;
        bool assumed = false;
        open(key.host(), {[&] {
                 HWND button = country_button(settings_window());
                 // Giving false has the step tried again at a later tick, until the page with the
                 // button is there.
                 if (!button) return false;
                 caption = text_of(button);
                 // The box is found by its place: the first window of class Button below the
                 // button's grandparent. Another button put before it there would be taken
                 // instead.
                 HWND box = children_of_class(GetParent(GetParent(button)), L"Button").front();
                 assumed = SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
                 return true;
             }});
        EXPECT_EQ(caption, c.caption);
        EXPECT_TRUE(assumed);
        StoredValues stored = key.values();
        EXPECT_EQ(stored[L"CountryName"], text_value(c.key));
        EXPECT_EQ(stored[L"DefaultPrefix"], text_value(c.prefix));
        EXPECT_EQ(stored[L"AssumeCountry"], number_value(0xFFFFFFFF));
        // The hidden incoming-call boxes keep what was stored.
        EXPECT_EQ(stored[L"OpenContactOnIncomingCall"], number_value(0xFFFFFFFF));
        EXPECT_EQ(stored[L"CreateContactForUnkownCaller"], number_value(0xFFFFFFFF));
    }
}

// Both cases start from Germany: OK with France must change the caption, the name and the prefix
// together, and Cancel must leave all three.
TEST_F(Pages, TheCountryIsChosenInTheHighlightDialog) {
    struct Case {
        const wchar_t* answer;  // empty: Cancel
        const wchar_t* caption;
        const wchar_t* key;
        const wchar_t* prefix;
    };
    for (const Case& c : {Case{L"France (+33)", L"      France (+33) ...", L"FR", L"33"},
                          Case{L"", L"      Germany (+49) ...", L"DE", L"49"}}) {
        OptionsKey key(own_host(L"Country"));
        key.set(L"OpenContactOnIncomingCall", number_value(0));
        key.set(L"CreateContactForUnkownCaller", number_value(0));
        key.set(L"AssumeCountry", number_value(0xFFFFFFFF));
        key.set(L"CountryName", text_value(L"DE"));
        CountryDialog seen;
        // Set up before the settings open, because the dialog appears while open is still running.
        auto watch = answer_country_dialog(seen, c.answer);
        std::wstring caption;
        open(key.host(), {[&] {
                              HWND button = country_button(settings_window());
                              if (!button) return false;
                              // Posted, not sent: the click opens a modal dialog, and a sent
                              // message would hold this step until that dialog had closed.
                              PostMessageW(button, BM_CLICK, 0, 0);
                              return true;
                          },
                          [&] { return watch.dialogs_seen() > 0 && !find_window(L"Tolvo™: Select a Country"); },
                          [&] {
                              // The step before waited until the dialog had been seen and its
                              // window was gone, so this is the caption after the answer.
                              caption = text_of(country_button(settings_window()));
                              // The assume-country box, unchecked by a press on it.
                              press_on(children_of_class(
                                           GetParent(GetParent(country_button(settings_window()))), L"Button")
                                           .front());
                              return true;
                          }});
        EXPECT_EQ(seen.caption, L"Tolvo™: Select a Country");
        EXPECT_EQ(seen.selected_at_open, L"Germany (+49)");
        EXPECT_EQ(caption, c.caption);
        StoredValues stored = key.values();
        EXPECT_EQ(stored[L"CountryName"], text_value(c.key));
        EXPECT_EQ(stored[L"DefaultPrefix"], text_value(c.prefix));
        // The box was stored as checked and one press cleared it, after OK and after Cancel in the
        // country dialog alike.
        EXPECT_EQ(stored[L"AssumeCountry"], number_value(0));
        EXPECT_EQ(stored[L"CreateContactForUnkownCaller"], number_value(0));
    }
}

}  // namespace
}  // namespace dlgsettings_testing
