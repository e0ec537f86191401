// The settings dialog for the Outlook host, beside a simulated Outlook of this process
// (found as the running "Outlook.Application"): the tabs per Outlook version, the Outlook
// values and folder references written on OK, and stored data the store must read soundly.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "dialog_driver.h"
#include "kit/com/bstr.h"
#include "kit/forms/twips.h"
#include "kit/testing/hresult.h"
#include "options_key.h"
#include "signature_gallery_reader.h"
#include "window_search.h"
#include "shared/outlook/outlook_code.h"
#include "shared/runtime/late_object.h"
#include "sim/outlook/model/application.h"
#include "sim/outlook/model/default_fixture.h"
#include "sim/outlook/model/running_application.h"

namespace dlgsettings_testing {
namespace {

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::Variant;
using shared::LateObject;

// Serves both as the title given to DisplayOptions and as the title by which the driver steps find
// the window, so the two must stay the same.
const wchar_t kTradeMark[] = L"Tolvo for Outlook";

// The test parameter is the version string the simulated Outlook reports. SetUp builds the
// application, its folders, the session and the dialog's partners; a test then makes its own
// OptionsKey, stores values, runs the dialog and reads the key again.
class OutlookHost : public ::testing::TestWithParam<const wchar_t*> {
protected:
    void SetUp() override {
        sim::outlook::HostSettings settings;
        settings.version = GetParam();
        app = sim::outlook::CApplication::create(settings);
        ASSERT_TRUE(app);
        // The default folders are loaded before the application is registered as running, so
        // whoever finds it there finds its folders too.
        ASSERT_TRUE(sim::outlook::load_default_fixture(app->store()));
        running = std::make_unique<sim::outlook::RunningApplication>(*app);
        ASSERT_TRUE(running->registered());
        session = LateObject(app->dispatch()).call_object(L"GetNamespace", {Variant(L"MAPI")});
        dialog = create_dialog();
        engine = engine_object();
        translator = english_translator();
        ASSERT_TRUE(dialog && engine && translator);
    }
    // The reverse of SetUp: the dialog is released first, then the registration, which was built
    // on *app, and only then is the application shut down.
    void TearDown() override {
        dialog.reset();
        running.reset();
        app->shutdown();
    }

    // Opens the dialog for "Outlook" and presses `button` once the first page shows.
    std::vector<std::pair<std::wstring, long>> open_and_press(const wchar_t* button) {
        std::vector<std::pair<std::wstring, long>> tabs;
        // The driver has to exist before DisplayOptions is called, because its steps work on the
        // dialog while that call has it open. The tabs are read in the second step, before the
        // button press ends the dialog.
        DialogDriver driver({wait_for_page(kTradeMark),
                             [&] {
                                 tabs = visible_tabs(find_window(kTradeMark));
                                 return true;
                             },
                             press(kTradeMark, button)});
        EXPECT_HR(S_OK, dialog->DisplayOptions(Bstr(kTradeMark).get(), Bstr(L"Outlook").get(), Bstr(L"").get(),
                                               engine.get(), translator.get()));
        EXPECT_TRUE(driver.finished());
        // A message box met on the way counts as a failure, and its text is put in the test's
        // output.
        for (const auto& box : driver.boxes()) ADD_FAILURE() << testing::PrintToString(box.second);
        return tabs;
    }
    // The number is Outlook's own default folder constant: 10 for contacts, 11 for the journal.
    // The path comes from the shared Outlook code, so expected paths are spelled as that code
    // spells them.
    std::wstring folder_path(long number) {
        return modOutlookCode::fncGetFullFolderPath(session.call_object(L"GetDefaultFolder", {Variant(number)}),
                                                    session);
    }

    kit::com::ComPtr<sim::outlook::CApplication> app;
    std::unique_ptr<sim::outlook::RunningApplication> running;
    LateObject session;
    ComPtr<IDlgOptions2> dialog;
    ComPtr<IDispatch> engine;
    ComPtr<IDispatch> translator;
};

TEST_P(OutlookHost, ShowsEveryTabOfItsVersion) {
    OptionsKey key(L"Outlook");
    const auto tabs = open_and_press(L"Cancel");
    std::vector<std::wstring> names;
    for (const auto& tab : tabs) names.push_back(tab.first);
    // rfind from position 0 is a test for a prefix: "9.0.0.2711" matches, "11.0.0.8312" does not.
    // Version 9 has no Signature tab and so shows seven tabs, the others eight.
    if (std::wstring(GetParam()).rfind(L"9.", 0) == 0) {
        EXPECT_EQ(names, (std::vector<std::wstring>{L"Calling", L"Contacts", L"E-mail", L"Folders", L"Calendar",
                                                    L"Journaling", L"Customize"}));
    } else {
        EXPECT_EQ(names, (std::vector<std::wstring>{L"Calling", L"Contacts", L"E-mail", L"Signature", L"Folders",
                                                    L"Calendar", L"Journaling", L"Customize"}));
    }
    // 555 twips apart from 130 down, whatever is hidden.
    const long step = kit::forms::twips_to_pixels(555, false);
    // At 96 dpi the step is 37 pixels, 555 twips at 15 to a pixel. Each neighbouring pair is
    // compared, so a gap left by a hidden tab would show as about 74. One pixel of tolerance
    // allows for rounding of the single positions.
    for (size_t i = 1; i < tabs.size(); ++i) EXPECT_NEAR(tabs[i].second - tabs[i - 1].second, step, 1);
}

TEST_P(OutlookHost, OkWritesTheOutlookValuesTheJournalAndTheContactFolders) {
    OptionsKey key(L"Outlook");
    // This is the only dialog value stored beforehand, so the others checked below are what the
    // dialog writes when it found nothing.
    key.set(L"OpenContactOnIncomingCall", number_value(0));
    open_and_press(L"OK");
    StoredValues stored = key.values();
    EXPECT_EQ(stored[L"intMeetingTolvoStatus"], number_value(1));
    EXPECT_EQ(stored[L"SetTolvoStatus"], number_value(0));
    EXPECT_EQ(stored[L"CreateJournalItems"], number_value(0));
    // The expected journal folder is asked of the session and not written out, so the test does
    // not depend on the entry ids of the fixture.
    LateObject journal = session.call_object(L"GetDefaultFolder", {Variant(11L)});
    EXPECT_EQ(stored[L"JournalOutlookFolderEntryID"], text_value(journal.text(L"EntryID")));
    EXPECT_EQ(stored[L"JournalOutlookFolderPath"], text_value(folder_path(11)));
    // Looking up a missing name adds an empty entry of type REG_NONE, so the type is checked
    // before the number is used as the loop's bound.
    ASSERT_EQ(stored[L"ContactFoldersCount"].type, static_cast<DWORD>(REG_DWORD));
    ASSERT_GE(stored[L"ContactFoldersCount"].number, 1u);
    bool contacts_listed = false;
    // The folders are numbered from 1 to the count inclusive. The default contacts folder may
    // stand at any of these places.
    for (DWORD n = 1; n <= stored[L"ContactFoldersCount"].number; ++n)
        contacts_listed |= stored[L"ContactFolder" + std::to_wstring(n) + L"OutlookFolderPath"].text == folder_path(10);
    EXPECT_TRUE(contacts_listed) << folder_path(10);
}

// _wtoi stops at the first dot, so "11.0.0.8312" becomes "Outlook11". Test names must be unique
// within a suite: two versions with the same leading number could not both be listed here.
INSTANTIATE_TEST_SUITE_P(Versions, OutlookHost, ::testing::Values(L"9.0.0.2711", L"11.0.0.8312", L"12.0.0.6423"),
                         [](const auto& info) { return "Outlook" + std::to_string(_wtoi(info.param)); });

// A class of its own lets these tests be instantiated for one version, apart from the three that
// OutlookHost runs with.
class StoredData : public OutlookHost {};

TEST_P(StoredData, OkWritesBackWhatWasReadEachValueOnItsOwn) {
    OptionsKey key(L"Outlook");
    const std::wstring long_text(5000, L'x');
    // 0xFFFFFFFF is -1 as a signed number, the form in which the dialog stores a switched-on
    // option. It must come back unchanged, not as 1.
    key.set(L"OpenContactOnIncomingCall", number_value(0xFFFFFFFF));
    // The bytes would make the number 1, but the type is not REG_DWORD. The value is expected back
    // as 0, so the stored type counts and not the bytes alone.
    key.set_binary(L"ShowCalendar", {1, 0, 0, 0});
    // 70000 does not fit in 16 bits. It comes back as 1, the same status that is written when none
    // was stored, while the SignatureId of 70000 below comes back as 0.
    key.set(L"intMeetingTolvoStatus", number_value(70000));
    key.set(L"SetTolvoStatus", text_value(L"yes"));
    key.set(L"SignatureId", number_value(70000));
    key.set(L"SignatureURL", text_value(long_text));
    // A number where text is expected is turned into text: 42 is written back as the string "42".
    // The reverse does not hold, since the text "yes" stored for SetTolvoStatus ends as 0.
    key.set(L"SignatureCommand", number_value(42));
    key.set(L"ButtonsQuickLaunch", text_value(L"_"));
    // Of the five characters only the last is replaced, giving "4_6__"; the length stays the same.
    // The single "_" stored for ButtonsQuickLaunch is kept as it is and not filled up.
    key.set(L"ButtonsDropDown", text_value(L"4_6_7"));
    key.set(L"CountryName", text_value(L"DE"));
    key.set(L"DefaultPrefix", text_value(L"49"));
    // Two references to one folder, its path in other letter case, and a third folder.
    const std::wstring contacts = folder_path(10);
    std::wstring shouted = contacts;
    for (wchar_t& c : shouted) c = static_cast<wchar_t>(towupper(c));
    key.set(L"ContactFoldersCount", number_value(3));
    key.set(L"ContactFolder1OutlookFolderPath", text_value(contacts));
    key.set(L"ContactFolder2OutlookFolderPath", text_value(shouted));
    key.set(L"ContactFolder3OutlookFolderPath", text_value(L"\\\\Archive\\Contacts"));
    open_and_press(L"OK");

    StoredValues stored = key.values();
    EXPECT_EQ(stored[L"OpenContactOnIncomingCall"], number_value(0xFFFFFFFF));
    EXPECT_EQ(stored[L"ShowCalendar"], number_value(0));
    EXPECT_EQ(stored[L"intMeetingTolvoStatus"], number_value(1));
    EXPECT_EQ(stored[L"SetTolvoStatus"], number_value(0));
    EXPECT_EQ(stored[L"SignatureId"], number_value(0));
    // All 5000 characters must survive the reading and the writing, so a fixed buffer in the store
    // would fail here.
    EXPECT_EQ(stored[L"SignatureURL"], text_value(long_text));
    EXPECT_EQ(stored[L"SignatureCommand"], text_value(L"42"));
    EXPECT_EQ(stored[L"ButtonsQuickLaunch"], text_value(L"_"));
    EXPECT_EQ(stored[L"ButtonsDropDown"], text_value(L"4_6__"));
    EXPECT_EQ(stored[L"CountryName"], text_value(L"DE"));
    EXPECT_EQ(stored[L"DefaultPrefix"], text_value(L"49"));
    // Three references name two folders when letter case is ignored. The first spelling is kept,
    // and the third reference moves up to number 2, so the numbering has no gap.
    EXPECT_EQ(stored[L"ContactFoldersCount"], number_value(2));
    EXPECT_EQ(stored[L"ContactFolder1OutlookFolderPath"], text_value(contacts));
    EXPECT_EQ(stored[L"ContactFolder2OutlookFolderPath"], text_value(L"\\\\Archive\\Contacts"));
}

TEST_P(StoredData, ACountBeyondTheStoredFoldersReadsWhatIsThere) {
    OptionsKey key(L"Outlook");
    key.set(L"OpenContactOnIncomingCall", number_value(0));
    // No numbered folder is stored beside this count. OK must bring it down to 0 and not add the
    // default contacts folder, unlike the case with no count stored, where that folder is listed.
    key.set(L"ContactFoldersCount", number_value(100000));
    open_and_press(L"OK");
    StoredValues stored = key.values();
    EXPECT_EQ(stored[L"ContactFoldersCount"], number_value(0));
    // count() is used because operator[] would add the very entry whose absence is checked.
    EXPECT_EQ(stored.count(L"ContactFolder1OutlookFolderPath"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Version11, StoredData, ::testing::Values(L"11.0.0.8312"),
                         [](const auto&) { return std::string("Outlook11"); });

// The pages as the Outlook host shows them. The calendar page, shown for Outlook alone:
// the stored meeting status with the status change on and off, an option chosen by its
// button, and the hidden invitation values; the e-mail page's Outlook-only box; the
// signature page's pictures for Outlook.
class OutlookPages : public OutlookHost {
protected:
    static HWND option_button(HWND window, const std::wstring& caption) {
        HWND label = find_control(window, caption);
        // The caption sits in the option's caption area beside its small button.
        HWND body = label ? GetParent(GetParent(label)) : nullptr;
        // The check for null matters: with a null parent FindWindowExW searches the top-level
        // windows and could return a button of some other program. Null tells the calling step
        // that the page is not there yet.
        return body ? FindWindowExW(body, nullptr, L"BUTTON", nullptr) : nullptr;
    }
};

TEST_P(OutlookPages, KeepsTheStoredStatusAndTheHiddenValues) {
    struct Case {
        DWORD stored;
        DWORD saved;
    };
    for (const DWORD change : {0u, 0xFFFFFFFFu}) {
        // Statuses 1 to 4 are saved as they were stored, and the values just outside, 0 and 5, are
        // both saved as 4. With the two switch settings this makes twelve runs of the dialog.
        for (const Case c : {Case{0, 4}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{5, 4}}) {
            // Made anew in each round, so what the round before saved is removed before the next
            // values are stored.
            OptionsKey key(L"Outlook");
            key.set(L"OpenContactOnIncomingCall", number_value(0));
            key.set(L"SetTolvoStatus", number_value(change));
            key.set(L"intMeetingTolvoStatus", number_value(c.stored));
            key.set(L"ShowCalendar", number_value(0xFFFFFFFF));
            key.set(L"SendInvitationsGroupChat", number_value(0xFFFFFFFF));
            key.set(L"InvitationSendBody", number_value(0xFFFFFFFF));
            bool enabled = false;
            DialogDriver driver({wait_for_page(kTradeMark), press(kTradeMark, L"Calendar"),
                                 [&] {
                                     HWND button = option_button(find_window(kTradeMark), L"Away");
                                     if (!button) return false;
                                     // The status buttons can be used only while the status change
                                     // is on. The saved status must be the same in both cases, so
                                     // a disabled choice is still written.
                                     enabled = IsWindowEnabled(button) != FALSE;
                                     return true;
                                 },
                                 press(kTradeMark, L"OK")});
            EXPECT_HR(S_OK, dialog->DisplayOptions(Bstr(kTradeMark).get(), Bstr(L"Outlook").get(), Bstr(L"").get(),
                                                   engine.get(), translator.get()));
            EXPECT_TRUE(driver.finished());
            EXPECT_EQ(enabled, change != 0);
            StoredValues stored = key.values();
            EXPECT_EQ(stored[L"intMeetingTolvoStatus"], number_value(c.saved)) << c.stored;
            EXPECT_EQ(stored[L"SetTolvoStatus"], number_value(change));
            // This value and the two below have to come back as -1 although the test touches no
            // control for them; a page that wrote defaults for what it does not show would fail
            // here.
            EXPECT_EQ(stored[L"ShowCalendar"], number_value(0xFFFFFFFF));
            EXPECT_EQ(stored[L"SendInvitationsGroupChat"], number_value(0xFFFFFFFF));
            EXPECT_EQ(stored[L"InvitationSendBody"], number_value(0xFFFFFFFF));
        }
    }
}

TEST_P(OutlookPages, AnOptionChosenByItsButtonIsTheOneSaved) {
    OptionsKey key(L"Outlook");
    key.set(L"OpenContactOnIncomingCall", number_value(0));
    key.set(L"SetTolvoStatus", number_value(0xFFFFFFFF));
    key.set(L"intMeetingTolvoStatus", number_value(2));
    // Stays -1 if the step never gets as far as the click, which tells that case apart from a
    // count of 0 checked options.
    int selected = -1;
    DialogDriver driver({wait_for_page(kTradeMark), press(kTradeMark, L"Calendar"),
                         [&] {
                             HWND window = find_window(kTradeMark);
                             HWND away = option_button(window, L"Away");
                             if (!away) return false;
                             // Sent and not posted, so the click has been handled in full before
                             // the check marks are read below.
                             SendMessageW(away, BM_CLICK, 0, 0);
                             selected = 0;
                             for (const wchar_t* caption : {L"Away", L"Invisible", L"Do Not Disturb"})
                                 selected += SendMessageW(option_button(window, caption), BM_GETCHECK, 0, 0) == BST_CHECKED;
                             return true;
                         },
                         press(kTradeMark, L"OK")});
    EXPECT_HR(S_OK, dialog->DisplayOptions(Bstr(kTradeMark).get(), Bstr(L"Outlook").get(), Bstr(L"").get(),
                                           engine.get(), translator.get()));
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(key.values()[L"intMeetingTolvoStatus"], number_value(1));
}

TEST_P(OutlookPages, TheEmailPageOffersTheBodyToChatForOutlookAlone) {
    OptionsKey key(L"Outlook");
    key.set(L"OpenContactOnIncomingCall", number_value(0));
    key.set(L"EmailBodyToChat", number_value(0));
    bool shown = false;
    DialogDriver driver({wait_for_page(kTradeMark), press(kTradeMark, L"E-mail"),
                         [&] {
                             HWND label = find_control(find_window(kTradeMark),
                                                       L"Copy entire contents of email to chat window");
                             if (!label) return false;
                             shown = true;
                             // The box starts switched off from the stored 0, so a single press
                             // turns it on and OK writes -1.
                             press_on(label);
                             return true;
                         },
                         press(kTradeMark, L"OK")});
    EXPECT_HR(S_OK, dialog->DisplayOptions(Bstr(kTradeMark).get(), Bstr(L"Outlook").get(), Bstr(L"").get(),
                                           engine.get(), translator.get()));
    EXPECT_TRUE(shown);
    EXPECT_EQ(key.values()[L"EmailBodyToChat"], number_value(0xFFFFFFFF));
}

TEST_P(OutlookPages, TheSignaturePageGivesOutlookItsGifPictures) {
    OptionsKey key(L"Outlook");
    key.set(L"OpenContactOnIncomingCall", number_value(0));
    // Only the id is stored. The picture address and the command checked after OK are therefore
    // derived by the dialog from picture 15, not read back from the key.
    key.set(L"SignatureId", number_value(15));
    Gallery gallery;
    DialogDriver driver({wait_for_page(kTradeMark), press(kTradeMark, L"Signature"),
                         [&] { return read_gallery(find_window(kTradeMark), gallery); }, press(kTradeMark, L"OK")});
    EXPECT_HR(S_OK, dialog->DisplayOptions(Bstr(kTradeMark).get(), Bstr(L"Outlook").get(), Bstr(L"").get(),
                                           engine.get(), translator.get()));
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(gallery.selected, 15);
    StoredValues stored = key.values();
    EXPECT_EQ(stored[L"SignatureURL"], text_value(kButtonImageBase + std::wstring(L"call_green_white_153x63.gif")));
    EXPECT_EQ(stored[L"SignatureCommand"], text_value(L"tolvo:%h?call"));
    EXPECT_EQ(stored[L"SignatureId"], number_value(15));
}

// The contact-folder page over two stores: the stored folders listed and marked (one of a
// store Outlook cannot reach now, listed as unavailable), folders added by the picker (a
// contact folder of the second store; a calendar folder, Cancel and a folder already
// listed add nothing), and what OK stores with the unreachable one kept or unmarked.
TEST_P(OutlookPages, TheFolderPageListsAddsAndKeepsTheContactFolders) {
    // The second store and its folders are added once, before the loop, and shared by both rounds.
    // The last argument of add_folder is the kind of item the folder holds: 2 for contacts, 1 for
    // calendar.
    sim::outlook::Store& store = app->store();
    const std::wstring archive_root = store.add_store(L"Archive").root_id;
    const std::wstring archive_contacts = store.add_folder(archive_root, L"Archive Contacts", 2).entry_id;
    const std::wstring archive_calendar = store.add_folder(archive_root, L"Archive Calendar", 1).entry_id;
    const std::wstring contacts_path = folder_path(10);
    const std::wstring contacts_id = session.call_object(L"GetDefaultFolder", {Variant(10L)}).text(L"EntryID");
    const std::wstring gone = L"\\\\Closed Archive\\Contacts";
    for (const bool unmark_gone : {false, true}) {
        SCOPED_TRACE(unmark_gone ? "the unreachable folder unmarked" : "kept");
        OptionsKey key(L"Outlook");
        key.set(L"OpenContactOnIncomingCall", number_value(0));
        key.set(L"GetExchangePhoneNumbers", number_value(0));
        key.set(L"ContactFoldersCount", number_value(2));
        key.set(L"ContactFolder1OutlookFolderPath", text_value(contacts_path));
        key.set(L"ContactFolder1OutlookFolderEntryID", text_value(contacts_id));
        key.set(L"ContactFolder2OutlookFolderPath", text_value(gone));
        // An entry id that belongs to no folder here; what matters is that it comes back unchanged
        // when the folder is kept.
        key.set(L"ContactFolder2OutlookFolderEntryID", text_value(L"00AB"));
        key.set(L"ContactFolder2OutlookFolderName", text_value(L"Contacts"));
        // The application's counter runs on through both rounds, so each round measures from its
        // own start.
        const int calls_before = app->answers().pick_folder_calls;
        std::vector<DialogDriver::Step> steps = {wait_for_page(kTradeMark), press(kTradeMark, L"Folders")};
        int picks = 0;
        for (const std::wstring& answer : {archive_contacts, archive_calendar, std::wstring(), contacts_id}) {
            // The answer is captured by value because the loop variable is gone by the time the
            // step runs. The rest is captured by reference and has to outlive the driver.
            steps.push_back([&, answer] {
                HWND add = find_control(find_window(kTradeMark), L"Add Outlook folder ...");
                if (!add) return false;
                // The answer must be in place before the click, as the picker takes it from there.
                app->answers().pick_folder = answer;
                // Posted, so the step returns without waiting for the picker that the click opens.
                // The next step holds the driver until the picker has been called as often as the
                // button was pressed; otherwise the next answer could overwrite this one too
                // early.
                PostMessageW(add, BM_CLICK, 0, 0);
                ++picks;
                return true;
            });
            steps.push_back([&] { return app->answers().pick_folder_calls - calls_before == picks; });
        }
        std::vector<std::wstring> entries;
        std::vector<bool> marked;
        steps.push_back([&] {
            HWND list = children_of_class(find_window(kTradeMark), L"ListBox").front();
            const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
            // Entries and marks are read before the click below, which is why the expected lists
            // are the same in both rounds.
            for (LRESULT i = 0; i < count; ++i) {
                wchar_t text[512] = {};
                SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                entries.push_back(text);
                // LB_GETSEL gives a positive number for a marked entry, 0 for an unmarked one and
                // -1 on error, so an error is not taken for a mark.
                marked.push_back(SendMessageW(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0);
            }
            if (unmark_gone) {
                // A click on the entry takes its mark off.
                RECT item{};
                // Index 1 is the unreachable folder, the second one stored. The point a few pixels
                // inside its rectangle makes the click land on that entry.
                SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
                SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(item.left + 4, item.top + 2));
                SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(item.left + 4, item.top + 2));
            }
            return true;
        });
        steps.push_back([&] {
            HWND label = find_control(find_window(kTradeMark), L"Get phone-numbers from Exchange Server/Active "
                                                               L"Directory. This might slow down reading of email "
                                                               L"somewhat.");
            if (!label) return false;
            press_on(label);
            return true;
        });
        steps.push_back(press(kTradeMark, L"OK"));
        DialogDriver driver(std::move(steps));
        EXPECT_HR(S_OK, dialog->DisplayOptions(Bstr(kTradeMark).get(), Bstr(L"Outlook").get(), Bstr(L"").get(),
                                               engine.get(), translator.get()));
        EXPECT_TRUE(driver.finished());
        for (const auto& box : driver.boxes()) ADD_FAILURE() << testing::PrintToString(box.second);
        const std::wstring archive_path = L"\\\\Archive\\Archive Contacts";
        // Four answers of the picker add a single entry. The note about availability belongs to
        // the list's text only: the path stored further down is without it.
        EXPECT_EQ(entries, (std::vector<std::wstring>{contacts_path, gone + L" (Not Available)", archive_path}));
        EXPECT_EQ(marked, (std::vector<bool>{true, true, true}));
        StoredValues stored = key.values();
        EXPECT_EQ(stored[L"GetExchangePhoneNumbers"], number_value(0xFFFFFFFF));
        std::vector<std::wstring> paths;
        // Collected by the stored count, so entries beyond it would not be noticed, while a gap in
        // the numbering would show as an empty path.
        for (DWORD n = 1; n <= stored[L"ContactFoldersCount"].number; ++n)
            paths.push_back(stored[L"ContactFolder" + std::to_wstring(n) + L"OutlookFolderPath"].text);
        if (unmark_gone) {
            EXPECT_EQ(paths, (std::vector<std::wstring>{contacts_path, archive_path}));
        } else {
            EXPECT_EQ(paths, (std::vector<std::wstring>{contacts_path, gone, archive_path}));
            EXPECT_EQ(stored[L"ContactFolder2OutlookFolderEntryID"], text_value(L"00AB"));
        }
        EXPECT_EQ(stored[L"ContactFolder1OutlookFolderEntryID"], text_value(contacts_id));
        // The archive folder is the last one stored, so its number is the number of paths: 3 when
        // the unreachable folder is kept, 2 when it was unmarked and the archive folder moved up.
        EXPECT_EQ(stored[L"ContactFolder" + std::to_wstring(paths.size()) + L"OutlookFolderEntryID"],
                  text_value(archive_contacts));
    }
}

// The journal page: the stored journal folder shown, a journal folder picked (a contact
// folder picked instead changes nothing), then Cancel keeping the stored folder, or OK
// storing the picked one; typing into the box stores nothing.
TEST_P(OutlookPages, TheJournalPagePicksItsFolderIntoTheStoreUntilCancel) {
    sim::outlook::Store& store = app->store();
    const std::wstring journal_id = session.call_object(L"GetDefaultFolder", {Variant(11L)}).text(L"EntryID");
    // The new folder is placed beside the default journal folder, under the same parent; 4 is the
    // kind for journal items. That is why the path below can be made by replacing the last part of
    // the journal folder's path.
    const std::wstring calls_id =
        store.add_folder(store.folder(journal_id)->parent_id, L"Calls", 4).entry_id;
    const std::wstring contacts_id = session.call_object(L"GetDefaultFolder", {Variant(10L)}).text(L"EntryID");
    const std::wstring calls_path = folder_path(11).substr(0, folder_path(11).rfind(L'\\')) + L"\\Calls";
    for (const wchar_t* last : {L"Cancel", L"OK"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(last)));
        OptionsKey key(L"Outlook");
        key.set(L"OpenContactOnIncomingCall", number_value(0));
        key.set(L"CreateJournalItems", number_value(0));
        key.set(L"JournalOutlookFolderPath", text_value(folder_path(11)));
        key.set(L"JournalOutlookFolderEntryID", text_value(journal_id));
        // A copy of all values in the key before the dialog runs; after Cancel the key must equal
        // it as a whole, not just in the journal entries.
        const StoredValues before = key.values();
        const int calls_before = app->answers().pick_folder_calls;
        std::vector<std::wstring> shown;
        // Called three times in a round: before the first pick, after the contact folder was
        // picked, and after the journal folder was picked. The expected texts are the old path
        // twice and then the new one.
        auto read_box = [&] {
            HWND box = children_of_class(find_window(kTradeMark), L"Edit").front();
            shown.push_back(text_of(box));
        };
        std::vector<DialogDriver::Step> steps = {wait_for_page(kTradeMark), press(kTradeMark, L"Journaling")};
        int picks = 0;
        for (const std::wstring& answer : {contacts_id, calls_id}) {
            steps.push_back([&, answer] {
                HWND pick = find_control(find_window(kTradeMark), L"...");
                if (!pick) return false;
                if (picks == 0) read_box();
                app->answers().pick_folder = answer;
                PostMessageW(pick, BM_CLICK, 0, 0);
                ++picks;
                return true;
            });
            steps.push_back([&] {
                // The box is read only once the picker has been called for this click; reading
                // earlier could show the text from before the pick.
                if (app->answers().pick_folder_calls - calls_before != picks) return false;
                read_box();
                return true;
            });
        }
        steps.push_back([&] {
            // Typed after the last reading, so it does not disturb the texts collected. When OK
            // then stores the picked path, the typed text cannot have been the source.
            SetWindowTextW(children_of_class(find_window(kTradeMark), L"Edit").front(), L"\\\\Typed\\Folder");
            HWND label = find_control(find_window(kTradeMark), L"When a new Tolvo call is made, create journal item log");
            if (!label) return false;
            // Turns on the option that was stored as 0. After OK it must be -1; after Cancel the
            // comparison with the copy shows that this change was dropped as well.
            press_on(label);
            return true;
        });
        steps.push_back(press(kTradeMark, last));
        DialogDriver driver(std::move(steps));
        EXPECT_HR(S_OK, dialog->DisplayOptions(Bstr(kTradeMark).get(), Bstr(L"Outlook").get(), Bstr(L"").get(),
                                               engine.get(), translator.get()));
        EXPECT_TRUE(driver.finished());
        EXPECT_EQ(shown, (std::vector<std::wstring>{folder_path(11), folder_path(11), calls_path}));
        StoredValues stored = key.values();
        if (std::wstring(last) == L"Cancel") {
            // Covers the picked folder too: the dialog already shows it at this point, but the key
            // must still hold the old path and entry id.
            EXPECT_EQ(stored, before);
        } else {
            EXPECT_EQ(stored[L"JournalOutlookFolderPath"], text_value(calls_path));
            EXPECT_EQ(stored[L"JournalOutlookFolderEntryID"], text_value(calls_id));
            EXPECT_EQ(stored[L"CreateJournalItems"], number_value(0xFFFFFFFF));
        }
    }
}

// The signature test needs a version that has the Signature tab, which version 9 does not show.
INSTANTIATE_TEST_SUITE_P(Version11, OutlookPages, ::testing::Values(L"11.0.0.8312"),
                         [](const auto&) { return std::string("Outlook11"); });

}  // namespace
}  // namespace dlgsettings_testing
