// The settings dialog as the e-mail component opens it (IDlgOptions2 by its vtable), its
// window answered through its real controls, and the test's options key checked value by
// value: the argument checks and their one report, the first run, OK and Cancel, the tabs
// per host and the selected tab's colours.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "dialog_driver.h"
#include "failing_translator.h"
#include "kit/com/bstr.h"
#include "kit/forms/twips.h"
#include "kit/testing/hresult.h"
#include "options_key.h"

namespace dlgsettings_testing {
namespace {

using kit::com::Bstr;
using kit::com::ComPtr;

// Becomes the title of the settings window, by which the steps find it.
const wchar_t kTradeMark[] = L"Tolvo Settings Test";

// Gives each test its own dialog object, engine and translator. A test makes its DialogDriver
// first and then calls display, which returns when the settings window has closed.
class DisplayOptions : public ::testing::Test {
protected:
    // A failed assertion here keeps the test's body from running, so the tests use the three
    // pointers without checking them.
    void SetUp() override {
        dialog = create_dialog();
        ASSERT_TRUE(dialog);
        engine = engine_object();
        ASSERT_TRUE(engine);
        translator = english_translator();
        ASSERT_TRUE(translator);
    }

    // The call is modal: without a driver already ticking on this thread nothing would press a
    // button. The temporary Bstr objects live until the end of the return statement, thus through
    // the whole call.
    HRESULT display(const std::wstring& host, IDispatch* with_engine, IDispatch* with_translator,
                    const std::wstring& trade_mark = kTradeMark) {
        return dialog->DisplayOptions(Bstr(trade_mark).get(), Bstr(host).get(), Bstr(L"tolvo:alice").get(),
                                      with_engine, with_translator);
    }

    ComPtr<IDlgOptions2> dialog;
    ComPtr<IDispatch> engine;
    ComPtr<IDispatch> translator;
};

TEST_F(DisplayOptions, AMissingArgumentGivesOneReportAndNeitherWindowNorKey) {
    OptionsKey key(own_host(L"NoTranslator"));
    // Even with no steps the driver answers message boxes; without it the report would keep the
    // call below from returning.
    DialogDriver driver({});
    // The failure is told through the box alone; the call itself still returns S_OK.
    EXPECT_HR(S_OK, display(key.host(), engine.get(), nullptr));
    ASSERT_EQ(driver.boxes().size(), 1u);
    // The names are taken only after the arguments were checked: the first report has none.
    EXPECT_EQ(driver.boxes()[0].first, L" 1.0.0.0");
    // With no translator the labels stand as their keys behind ERR_NOLOAD::, while the failing
    // translator in a later test gives ERR_UNEXP:: before the same kind of key.
    const std::wstring expected =
        L"ERR_NOLOAD::LNGERRINAPP\r\n" + std::wstring(70, L'-') +
        L"\r\n\r\nERR_NOLOAD::LNGERRTHISERROR :\r\nDisplayOptions has been called\r\n\r\n"
        L"ERR_NOLOAD::LNGERRSYSTEMERROR :\r\npLangTrans Is Nothing\r\n#0\r\n\r\n"
        L" (TB-OUTLOOK-DLG-SETTINGS) v. 1.0.0.0\r\n"
        L"ERR_NOLOAD::LNGSUBROUTINE : IDlgOptions2_DisplayOptions \r\nERR_NOLOAD::LNGERRLINE: 0";
    EXPECT_EQ(driver.boxes()[0].second, expected);
    // The arguments are checked before the store is read, so not even the first-run values were
    // written.
    EXPECT_FALSE(key.exists());

    // The library shows one box while it stays loaded; the next failure shows none.
    EXPECT_HR(S_OK, display(key.host(), nullptr, translator.get()));
    // Here the engine stands in the translator's place: an object that is there but of the wrong
    // kind is refused like a missing one.
    EXPECT_HR(S_OK, display(key.host(), engine.get(), engine.get()));
    EXPECT_EQ(driver.boxes().size(), 1u);
    EXPECT_FALSE(key.exists());
}

// Starts without a key and compares the whole set of values, so one too many fails the test just
// as one missing does.
TEST_F(DisplayOptions, TheFirstRunWritesEveryValueAndCancelWritesNothing) {
    OptionsKey key(own_host(L"FirstRun"));
    StoredValues shown;
    DialogDriver driver({wait_for_page(kTradeMark),
                         [&] {
                             // Taken while the window is still open, which shows that the values
                             // are written on opening and not on closing.
                             shown = key.values();
                             return true;
                         },
                         press(kTradeMark, L"Cancel")});
    EXPECT_HR(S_OK, display(key.host(), engine.get(), translator.get()));
    EXPECT_TRUE(driver.finished());
    EXPECT_TRUE(driver.boxes().empty());
    const StoredValues expected = {
        {L"AssumeCountry", number_value(0xFFFFFFFF)},
        {L"CreateContactForUnkownCaller", number_value(0)},
        {L"OpenContactOnIncomingCall", number_value(0)},
        {L"DefaultPrefix", text_value(L"1")},
        {L"CountryName", text_value(L"US")},
        {L"AnalyzeEmailBody", number_value(0)},
        {L"ShowEmailToolbar", number_value(0xFFFFFFFF)},
        {L"SubjectToTopic", number_value(0)},
        {L"EmailBodyToChat", number_value(0)},
        {L"TolvoSignNew", number_value(0)},
        {L"TolvoSignReplies", number_value(0)},
        {L"SignatureURL", text_value(L"https://download.tolvo.example/share/tolvobuttons/buttons/call_green_white_153x63.png")},
        {L"SignatureCommand", text_value(L"")},
        {L"SignatureId", number_value(0)},
        {L"SearchTolvoDir", number_value(0)},
        {L"AutoAddTolvoNames", number_value(0xFFFFFFFF)},
        {L"AutoCreateContacts", number_value(0)},
        {L"ButtonsQuickLaunch", text_value(L"4_6_7_14_")},
        {L"ButtonsDropDown", text_value(L"1_2_3_5_6_7_11_")},
        {L"ButtonsType", number_value(0)},
    };
    EXPECT_EQ(shown, expected);
    // The same set after Cancel: closing has added and changed nothing.
    EXPECT_EQ(key.values(), expected);

    // The key holds the values now: no write-back, and Cancel leaves them as they are.
    key.set(L"AssumeCountry", number_value(0));
    // The 0 just set differs from the first run's 0xFFFFFFFF, so writing the defaults again would
    // show in the comparison.
    const StoredValues before = key.values();
    // The first driver is still alive beside this one, but all its steps are done, so the new
    // steps alone act on the window.
    DialogDriver again({wait_for_page(kTradeMark), press(kTradeMark, L"Cancel")});
    EXPECT_HR(S_OK, display(key.host(), engine.get(), translator.get()));
    EXPECT_TRUE(again.finished());
    EXPECT_EQ(key.values(), before);
}

// The True values go in as the number 1 or as a text and must come out as 0xFFFFFFFF, the one form
// in which the store writes True.
TEST_F(DisplayOptions, OkWritesBooleansWithAllBitsSetAndTheCloseBoxWritesNothing) {
    OptionsKey key(own_host(L"Ok"));
    key.set(L"OpenContactOnIncomingCall", number_value(1));
    key.set(L"AssumeCountry", number_value(1));
    // A Boolean kept as text is read as well; OK replaces it by a number.
    key.set(L"SearchTolvoDir", text_value(L"True"));
    // Written for every host, so read for every host: not overwritten with False.
    key.set(L"CreateContactForUnkownCaller", number_value(1));
    DialogDriver driver({wait_for_page(kTradeMark), press(kTradeMark, L"OK")});
    EXPECT_HR(S_OK, display(key.host(), engine.get(), translator.get()));
    EXPECT_TRUE(driver.finished());
    StoredValues stored = key.values();
    EXPECT_EQ(stored[L"OpenContactOnIncomingCall"], number_value(0xFFFFFFFF));
    EXPECT_EQ(stored[L"AssumeCountry"], number_value(0xFFFFFFFF));
    EXPECT_EQ(stored[L"SearchTolvoDir"], number_value(0xFFFFFFFF));
    EXPECT_EQ(stored[L"CreateContactForUnkownCaller"], number_value(0xFFFFFFFF));
    // This value was not set above, so the key has received the default list.
    EXPECT_EQ(stored[L"ButtonsQuickLaunch"], text_value(L"4_6_7_14_"));

    key.set(L"AssumeCountry", number_value(1));
    // The 1 is a marker: a save would turn it into 0xFFFFFFFF, so finding it unchanged shows that
    // the close box saved nothing.
    const StoredValues before = key.values();
    DialogDriver closing({wait_for_page(kTradeMark), [&] {
                              // Posted, so that the window closes after the step has returned and
                              // been counted as done.
                              PostMessageW(find_window(kTradeMark), WM_CLOSE, 0, 0);
                              return true;
                          }});
    EXPECT_HR(S_OK, display(key.host(), engine.get(), translator.get()));
    EXPECT_TRUE(closing.finished());
    EXPECT_EQ(key.values(), before);
}

TEST_F(DisplayOptions, OtherHostsShowFiveTabsTheButtonsTabMovedUp) {
    // The second host begins with "outlook" and goes on with more, which shows that such a
    // beginning is not enough to be treated as Outlook.
    for (const std::wstring& host : {own_host(L"TestHost"), std::wstring(L"outlook") + own_host(L"")}) {
        OptionsKey key(host);
        std::vector<std::pair<std::wstring, long>> tabs;
        DialogDriver driver({wait_for_page(kTradeMark),
                             [&] {
                                 // Collected while the window stands, since there is nothing to
                                 // read once the call has returned.
                                 tabs = visible_tabs(find_window(kTradeMark));
                                 return true;
                             },
                             press(kTradeMark, L"Cancel")});
        EXPECT_HR(S_OK, display(host, engine.get(), translator.get()));
        // Asserted, because the lines below index up to the fifth tab.
        ASSERT_EQ(tabs.size(), 5u) << host;
        EXPECT_EQ(tabs[0].first, L"Calling");
        EXPECT_EQ(tabs[1].first, L"Contacts");
        EXPECT_EQ(tabs[2].first, L"E-mail");
        EXPECT_EQ(tabs[3].first, L"Signature");
        EXPECT_EQ(tabs[4].first, L"Customize");
        // 555 twips apart from 130 down.
        const long step = kit::forms::twips_to_pixels(555, false);
        // Comparing neighbours leaves the position of the first tab out of it. At 96 dots per inch
        // a pixel is 15 twips, so the step is 37 pixels; rounding may shift a top by one.
        EXPECT_NEAR(tabs[4].second - tabs[3].second, step, 1);
        EXPECT_NEAR(tabs[3].second - tabs[2].second, step, 1);
    }
}

TEST_F(DisplayOptions, TheSelectedTabIsWhiteOnBlueAndPagesSwitchByTab) {
    OptionsKey key(own_host(L"Colours"));
    std::map<COLORREF, int> calling_colours, contacts_colours;
    // Counts the pixels of each colour over the button's client area, as they stand on the screen.
    // Another window lying over the button would be counted with it.
    auto colours_of = [](HWND button) {
        std::map<COLORREF, int> counts;
        RECT r;
        GetClientRect(button, &r);
        // What the screen shows where the button stands.
        HWND top = GetAncestor(button, GA_ROOT);
        // Paints the window and its children at once; otherwise the copy could still show the
        // state before the last click.
        RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        POINT origin{0, 0};
        // A null target means the screen, so the origin becomes the button's top left corner
        // there, where the copy starts.
        MapWindowPoints(button, nullptr, &origin, 1);
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        // Made to match the screen's context: a new memory context holds a monochrome bitmap, and
        // one made to match that would lose the colours.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right, r.bottom);
        HGDIOBJ old = SelectObject(dc, bitmap);
        BitBlt(dc, 0, 0, r.right, r.bottom, screen, origin.x, origin.y, SRCCOPY);
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x) ++counts[GetPixel(dc, x, y)];
        // The bitmap has to leave the context before it is deleted, as one still selected cannot
        // be deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        return counts;
    };
    DialogDriver driver({wait_for_page(kTradeMark),
                         [&] {
                             HWND window = find_window(kTradeMark);
                             HWND button = find_control(window, L"Calling");
                             if (!button) return false;
                             calling_colours = colours_of(button);

                             // Sent, so the page has been switched when the next line counts the
                             // same button again, now no longer selected.
                             SendMessageW(find_control(window, L"Contacts"), BM_CLICK, 0, 0);
                             contacts_colours = colours_of(button);
                             return true;
                         },
                         press(kTradeMark, L"Cancel")});
    EXPECT_HR(S_OK, display(key.host(), engine.get(), translator.get()));
    // If the steps had not run, both maps would be empty and the counts below would mean nothing.
    ASSERT_TRUE(driver.finished());
    const COLORREF blue = RGB(0x31, 0x6A, 0xC5), white = RGB(255, 255, 255);

    // Selected: mostly the blue background, with white caption pixels in front of it.
    EXPECT_GT(calling_colours[blue], 1000);
    EXPECT_GT(calling_colours[white], 10);
    // Once another tab is chosen: white background, black caption, no blue but its picture.
    EXPECT_GT(contacts_colours[white], 1000);
    EXPECT_GT(contacts_colours[RGB(0, 0, 0)], 10);
    // Measured against the selected state because the picture keeps some blue: after 8000 blue
    // pixels, fewer than 2000 may remain.
    EXPECT_LT(contacts_colours[blue], calling_colours[blue] / 4);
}

TEST_F(DisplayOptions, AFailingTranslatorGivesOneReportWithItsFallbackTextsAndClosesTheWindow) {
    OptionsKey key(own_host(L"Failing"));
    ComPtr<IDispatch> failing;
    ASSERT_HR(S_OK, kit::com::ComObject<FailingTranslator>::create(IID_IDispatch, failing.put_void()));
    // No step presses a button, so this test comes to its end because the report closes the
    // window.
    DialogDriver driver({});
    EXPECT_HR(S_OK, display(key.host(), engine.get(), failing.get()));
    ASSERT_EQ(driver.boxes().size(), 1u);
    const std::wstring& text = driver.boxes()[0].second;
    // Found at position 0, so the report begins with this heading. The rest is searched for piece
    // by piece and not compared as a whole.
    EXPECT_EQ(text.rfind(L"ERR_UNEXP::LNGERRINAPP\r\n", 0), 0u) << text;
    EXPECT_NE(text.find(L"ERR_UNEXP::LNGSUBROUTINE : LNG_Translate \r\n"), std::wstring::npos) << text;
    EXPECT_EQ(driver.boxes()[0].first, std::wstring(kTradeMark) + L" 1.0.0.0");
    // The window the report closed is gone; the store's read was written back before it.
    EXPECT_FALSE(find_window(kTradeMark));
    // Bounds the calls made to the translator, so that a window going on to translate after the
    // failure would be noticed. The cast relies on the object having been created as a
    // FailingTranslator above.
    EXPECT_LT(static_cast<FailingTranslator*>(failing.get())->translations, 100);
}

// The debug log beside the library, switched on by the client's registry value.
class DebugLog : public DisplayOptions {
protected:
    // Removes a log left by an earlier run, so that the tests see what their own run wrote.
    void SetUp() override {
        DisplayOptions::SetUp();
        DeleteFileW(log_path().c_str());
    }
    // Takes the switch and the log away again, so that the tests that follow start without either.
    void TearDown() override {
        set_switch(nullptr);
        DeleteFileW(log_path().c_str());
    }
    // The empty wide literal in front makes the whole joined literal wide, though the macro and
    // the rest are narrow.
    static std::wstring log_path() { return L"" TOLVO_BINARY_DIR "/bin/T4OLog.txt"; }
    // Sets the value, or deletes it for null. The key lies under HKEY_LOCAL_MACHINE, so the test
    // process needs the right to write there. The size counts the terminating null, as REG_SZ data
    // should.
    static void set_switch(const wchar_t* value) {
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Tolvo\\Phone", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
        if (value)
            RegSetValueExW(key, L"Logging", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                           static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
        else
            RegDeleteValueW(key, L"Logging");
        RegCloseKey(key);
    }
    static std::string log_text() {
        // Opened as binary so that the line ends stay "\r\n", which the tests look for. A missing
        // file gives an empty text.
        std::ifstream file(TOLVO_BINARY_DIR "/bin/T4OLog.txt", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(DebugLog, IsWrittenBesideTheLibraryOnlyWithTheClientsSwitch) {
    OptionsKey key(own_host(L"Log"));
    // Set before the dialog is called, as the log must already hold the call's first message.
    set_switch(L"TRACELOGON7351");
    DialogDriver driver({wait_for_page(kTradeMark), press(kTradeMark, L"Cancel")});
    EXPECT_HR(S_OK, display(key.host(), engine.get(), translator.get()));
    const std::string log = log_text();
    // The tab before and the line end after make the message match as the whole last field of a
    // line. The order of the lines is not checked.
    EXPECT_NE(log.find("\tDisplayOptions has been called\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Tolvo Settings Test\t"), std::string::npos) << log;
    EXPECT_NE(log.find("\tLoading frmSettings\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\tSwitching to the control uscCalling\r\n"), std::string::npos) << log;
}

TEST_F(DebugLog, StaysAwayWithoutTheSwitch) {
    OptionsKey key(own_host(L"NoLog"));
    // The value is there but holds another text, so its mere presence must not start the log.
    set_switch(L"tracelogoff");
    DialogDriver driver({wait_for_page(kTradeMark), press(kTradeMark, L"Cancel")});
    EXPECT_HR(S_OK, display(key.host(), engine.get(), translator.get()));
    EXPECT_TRUE(driver.finished());
    // SetUp deleted the file, so missing attributes mean that this run did not create it.
    EXPECT_EQ(GetFileAttributesW(log_path().c_str()), INVALID_FILE_ATTRIBUTES);
}

// The page now shown: the visible page window in the settings window.
HWND shown_page(HWND window) {
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[64] = {};
        GetClassNameW(child, name, 64);
        // Looks at visible containers alone, so a page that exists but is hidden does not count as
        // shown.
        if (IsWindowVisible(child) && wcscmp(name, L"TolvoKitContainer") == 0) return child;
    }
    return nullptr;
}

TEST_F(DisplayOptions, OkBeforeTheFirstPageSavesTheStoreWithoutAReport) {
    OptionsKey key(own_host(L"EarlyOk"));
    key.set(L"OpenContactOnIncomingCall", number_value(0));
    key.set(L"AssumeCountry", number_value(1));
    // Starts as true, so that a step that did not run fails the check below instead of passing it.
    bool page_there = true;
    DialogDriver driver({[&] {
        HWND window = find_window(kTradeMark);
        // Does not wait for a page, unlike the other tests: the first tick that finds the OK
        // button goes on, ahead of the timer that brings the first page.
        HWND ok = window ? find_control(window, L"OK") : nullptr;
        if (!ok) return false;
        page_there = shown_page(window) != nullptr;
        // Sent directly from the step, so no timer message is taken from the queue between the
        // look for a page and the click.
        SendMessageW(ok, BM_CLICK, 0, 0);
        return true;
    }});
    EXPECT_HR(S_OK, display(key.host(), engine.get(), translator.get()));
    EXPECT_TRUE(driver.finished());
    EXPECT_FALSE(page_there);
    EXPECT_TRUE(driver.boxes().empty());
    // The 1 has become 0xFFFFFFFF, so the store was saved although no page had been shown.
    EXPECT_EQ(key.values()[L"AssumeCountry"], number_value(0xFFFFFFFF));
}

TEST_F(DisplayOptions, TheShownTabClickedOnceKeepsItsPageAndTwiceMakesItAnew) {
    OptionsKey key(own_host(L"Toggle"));
    HWND first = nullptr, after_one = nullptr, after_two = nullptr;
    RECT at{};
    DialogDriver driver({wait_for_page(kTradeMark),
                         [&] {
                             HWND window = find_window(kTradeMark);
                             first = shown_page(window);
                             GetWindowRect(first, &at);
                             // From the screen to the client area of the settings window. At 96
                             // dots per inch the expected left of 2460 twips is 164 pixels.
                             MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&at), 2);
                             // Sent, so the click has been dealt with when the next line asks
                             // which page is shown.
                             SendMessageW(find_control(window, L"Calling"), BM_CLICK, 0, 0);
                             after_one = shown_page(window);
                             SendMessageW(find_control(window, L"Calling"), BM_CLICK, 0, 0);
                             after_two = shown_page(window);
                             return true;
                         },
                         press(kTradeMark, L"Cancel")});
    EXPECT_HR(S_OK, display(key.host(), engine.get(), translator.get()));
    ASSERT_TRUE(driver.finished());
    EXPECT_TRUE(first);
    // The page stands at 2460, 110 twips.
    EXPECT_EQ(at.left, kit::forms::twips_to_pixels(2460, true));
    EXPECT_EQ(at.top, kit::forms::twips_to_pixels(110, false));
    // The same handle: the first click on the tab already shown left its page window alone.
    EXPECT_EQ(after_one, first);
    EXPECT_TRUE(after_two);
    // Fails if the page shown is still the old window, which is how an unwanted reuse after the
    // second click would look.
    EXPECT_FALSE(IsWindow(first) && after_two == first);
}

TEST_F(DisplayOptions, ASecondDisplayThroughTheModalLoopHidesTheWindowAndRunsNested) {
    OptionsKey outer(own_host(L"Outer"));
    OptionsKey inner(own_host(L"Inner"));
    std::vector<std::wstring> order;
    // Held outside the step, so that the test can still ask after the call whether the nested
    // steps were done.
    std::unique_ptr<DialogDriver> nested;
    // The step itself makes the second modal call and does not return before that ends. Meanwhile
    // the outer driver is marked as running and passes over its ticks, so the nested one does the
    // work.
    DialogDriver driver({wait_for_page(kTradeMark), [&] {
        outer.set(L"AssumeCountry", number_value(0));
        // Made before the second call, and with the old title, because the window keeps its first
        // caption.
        nested = std::make_unique<DialogDriver>(std::vector<DialogDriver::Step>{
            wait_for_page(kTradeMark), press(kTradeMark, L"OK")});
        order.push_back(L"second display");
        // The window is loaded already: it keeps its caption.
        EXPECT_HR(S_OK, dialog->DisplayOptions(Bstr(L"Nested").get(), Bstr(inner.host()).get(), Bstr(L"").get(),
                                               engine.get(), translator.get()));
        order.push_back(L"second returned");
        return true;
    }});
    // No step closes the first window; its call is expected to return once the nested one is over.
    EXPECT_HR(S_OK, display(outer.host(), engine.get(), translator.get()));
    order.push_back(L"first returned");
    EXPECT_TRUE(nested && nested->finished());
    EXPECT_EQ(order, (std::vector<std::wstring>{L"second display", L"second returned", L"first returned"}));
    // The nested run wrote its own host's key; the first window was never confirmed.
    EXPECT_EQ(inner.values()[L"ButtonsType"], number_value(0));
    // Opening had put 0xFFFFFFFF here and the step then set 0, so the first run's values were not
    // written again.
    EXPECT_EQ(outer.values()[L"AssumeCountry"], number_value(0));
    EXPECT_FALSE(find_window(kTradeMark));
}

// The older interface takes no translator, so the language has to be set on the object before the
// window is opened.
TEST_F(DisplayOptions, TheOlderEntryMakesItsOwnTranslatorInTheLanguageSet) {
    OptionsKey key(own_host(L"Older"));
    ComPtr<IDlgOptions> older;
    ASSERT_HR(S_OK, dialog.query(older));
    EXPECT_HR(S_OK, older->PutLanguageID(Bstr(L"de").get()));
    std::vector<std::pair<std::wstring, long>> tabs;
    // The last step looks for the German caption of Cancel. Were the language ignored, it would
    // not find the button and the window would stay open.
    DialogDriver driver({wait_for_page(kTradeMark),
                         [&] {
                             tabs = visible_tabs(find_window(kTradeMark));
                             return true;
                         },
                         press(kTradeMark, L"Abbrechen")});
    EXPECT_HR(S_OK, older->DisplayOptions(Bstr(kTradeMark).get(), Bstr(key.host()).get(), Bstr(L"tolvo:bob").get(),
                                          engine.get()));
    EXPECT_TRUE(driver.finished());
    // Asserted, because the next line reads the first tab.
    ASSERT_FALSE(tabs.empty());
    EXPECT_EQ(tabs[0].first, L"Anrufen");
    EXPECT_TRUE(driver.boxes().empty());
}

TEST_F(DisplayOptions, AnEmptyTradeMarkKeepsTheHostAndItsKey) {
    OptionsKey key(own_host(L"NoName"));
    key.set(L"OpenContactOnIncomingCall", number_value(0));
    std::vector<std::pair<std::wstring, long>> tabs;
    // With no trade mark the window has an empty title, and the steps have to look for that.
    DialogDriver driver({wait_for_page(L""),
                         [&] {
                             tabs = visible_tabs(find_window(L""));
                             return true;
                         },
                         press(L"", L"OK")});
    EXPECT_HR(S_OK, display(key.host(), engine.get(), translator.get(), L""));
    EXPECT_TRUE(driver.finished());
    // Not the Outlook test values: the host's five tabs, and its own key written.
    EXPECT_EQ(tabs.size(), 5u);
    // This value was not set above, so it was written during the run, and to the key of the host
    // that was passed.
    EXPECT_EQ(key.values()[L"ButtonsType"], number_value(0));
}

TEST_F(DisplayOptions, WithoutAnEngineEveryOtherValueIsReadAndWrittenBack) {
    OptionsKey key(own_host(L"NoEngine"));
    key.set(L"OpenContactOnIncomingCall", number_value(0));
    key.set(L"AnalyzeEmailBody", number_value(1));
    key.set(L"ButtonsType", number_value(2));
    ComPtr<IDlgOptions> older;
    ASSERT_HR(S_OK, dialog.query(older));
    DialogDriver driver({wait_for_page(kTradeMark), press(kTradeMark, L"OK")});
    // A null engine is accepted here, while the newer entry, in the first test, shows no window
    // and writes no key without one.
    EXPECT_HR(S_OK, older->DisplayOptions(Bstr(kTradeMark).get(), Bstr(key.host()).get(), Bstr(L"").get(), nullptr));
    EXPECT_TRUE(driver.finished());
    EXPECT_TRUE(driver.boxes().empty());
    StoredValues stored = key.values();
    // The stored 1 now has all bits set: OK saved as usual, engine or not.
    EXPECT_EQ(stored[L"AnalyzeEmailBody"], number_value(0xFFFFFFFF));
    EXPECT_EQ(stored[L"ButtonsType"], number_value(2));
    // The list is still the default although type 2 is stored: the page that applies a preset was
    // not opened in this run.
    EXPECT_EQ(stored[L"ButtonsQuickLaunch"], text_value(L"4_6_7_14_"));
    // No engine, no country to default to: what was not there is not written.
    EXPECT_EQ(stored.count(L"DefaultPrefix"), 0u);
    // Counted, not read, since the values must be missing altogether and not merely empty.
    EXPECT_EQ(stored.count(L"CountryName"), 0u);
}

}  // namespace
}  // namespace dlgsettings_testing
