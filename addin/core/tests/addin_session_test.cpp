// The add-in's own start-up, work and shutdown in the test process, as Outlook drives it:
// connected to a fresh simulated Outlook, started with the real e-mail component beside a
// running simulated client, its timer form ticking for real; the address book, the
// toolbars, the journal entries and the clean-up read back from the object model.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "addin/core/connection.h"
#include "addin/core/error_handling.h"
#include "addin/core/globals.h"
#include "addin/core/main_module.h"
#include "addin/core/settings_owner.h"
#include "addin/core/timer_form.h"
#include "addin/core/window_events.h"
#include "addin/core/windows_helpers.h"
#include "addin/core/tests/addin_fixture.h"
#include "addin/core/tests/options_key.h"
#include "idl/tests/doubles/class_override.h"
#include "idl/tests/doubles/recorded_calls.h"
#include "addin/contacts/cache_file_name.h"
#include "addin/contacts/contact_commands.h"
#include "addin/contacts/free_busy.h"
#include "addin/contacts/mod_redemption.h"
#include "kit/com/event_sink.h"
#include "kit/time/ole_date.h"
#include "kit/win/registry.h"
#include "shared/outlook/outlook_code.h"
#include "shared/runtime/guard.h"
#include "sim/client/testing/client_process.h"
#include "sim/outlook/model/application.h"
#include "sim/outlook/model/default_fixture.h"

namespace {

using kit::com::Variant;
using shared::LateObject;

// The empty wide literal in front makes the joined literal wide, as the directory macro is a
// narrow string.
const std::wstring kExe = L"" TOLVO_BINARY_DIR "/bin/tolvo.exe";
const std::wstring kFixture = L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini";
// This is an upper limit for a slow machine, not a delay: the waits end as soon as their condition
// holds.
constexpr DWORD kWaitMs = 30000;

// Runs the thread's messages (the add-in's timers) until `done` or the time limit.
bool pump_until(const std::function<bool()>& done, DWORD timeout_ms = kWaitMs) {
    // Unsigned subtraction of tick counts stays right even when the counter wraps to zero during
    // the wait.
    const DWORD start = GetTickCount();
    // The condition is tested before the time limit, so a result brought by the last batch of
    // messages still counts. It is tested again only after a message arrives or the time runs out.
    while (!done()) {
        const DWORD spent = GetTickCount() - start;
        if (spent >= timeout_ms) return false;
        // Only the rest of the time is waited for, which keeps the total within the limit however
        // many messages come in. `spent` is below the limit here, so the difference cannot wrap.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, timeout_ms - spent, QS_ALLINPUT);
        MSG message;
        // The queue is emptied before the next wait, because that wait does not wake for messages
        // that an earlier look has already seen and left there.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

// A test first writes its options, then calls `start`, or `make_outlook` and `connect` when it has
// to change the store in between. It waits for `loaded` before reading results and ends with
// `stop`, while TearDown takes down the simulated Outlook and the client.
class AddinSessionTest : public ::testing::Test {
protected:
    // Options left by an earlier test are removed first, and the client is running before any test
    // connects the add-in. A failed assertion here skips the test body but not TearDown, which
    // therefore has to cope with members that were never set.
    void SetUp() override {
        addin_testing::clear_outlook_options();
        addin_testing::set_outlook_option(L"ButtonsQuickLaunch", L"3_4_");
        addin_testing::set_outlook_option(L"ButtonsDropDown", L"1_2_");
        client = std::make_unique<tolvo::testing::ClientProcess>(kExe, kFixture);
        ASSERT_TRUE(client->Start(L" /nosplash /minimized", kWaitMs));
        // The settings dialog's double stands in for the real dialog in this process, so a
        // first run never leaves a modal form waiting for a user.
        dialog = std::make_unique<test_doubles::SettingsDialogDouble>();
        ASSERT_EQ(S_OK, dialog->status());
        // No message box is expected: one that comes is answered (No, else OK) and fails the test.
        answerer = std::make_unique<addin_testing::BoxAnswerer>([this](HWND box) {
            // The text is read before the button is pressed, since the answer closes the box.
            boxes.push_back(addin_testing::read_box(box).text);
            addin_testing::press(box, GetDlgItem(box, IDNO) ? IDNO : IDOK);
        });
    }
    void TearDown() override {
        // The answerer goes first so that its callback adds nothing to `boxes` while the list is
        // checked. It would also outlive `boxes` if left to the destructor, because members are
        // destroyed in reverse order of declaration.
        answerer.reset();
        dialog.reset();
        EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
        if (app) app->shutdown();
        app = nullptr;
        // The path comes from the same `profile` name that `make_outlook` gave the host. The tests
        // of one process share that name, so a cache left here would be found by the next test.
        DeleteFileW((modAPI::fncGetSpecialFolder(26) + addin::contacts::cache_file_below_app_data(profile())).c_str());
        client.reset();
        addin_testing::clear_outlook_options();
    }

    // Outlook with the default fixture; without the old version's settings item unless asked.
    void start(bool old_settings_item = false, const std::wstring& version = L"11.0.0.8312") {
        make_outlook(old_settings_item, version);
        connect();
    }
    // This step is separate from `connect` so that a test can edit the store or the registry
    // before the add-in reads them.
    void make_outlook(bool old_settings_item = false, const std::wstring& version = L"11.0.0.8312") {
        sim::outlook::HostSettings settings;
        settings.version = version;
        // A profile of the test's own, so its contact cache file is its own too.
        settings.profile_name = profile();
        app = sim::outlook::CApplication::create(settings);
        ASSERT_TRUE(app);
        ASSERT_TRUE(sim::outlook::load_default_fixture(app->store()));
        // The default fixture contains the old item, so it is deleted here to let most tests start
        // without a migration.
        if (!old_settings_item) settings_item().call(L"Delete");
    }
    // The order matters: the displayed Inbox is the one explorer that the add-in finds, and
    // connection comes before the completed start-up.
    void connect() {
        // Outlook shows its Inbox when the add-in is connected.
        name_space().call_object(L"GetDefaultFolder", {Variant(6L)}).call(L"Display");
        addin::AddinInstance_OnConnection(outlook());
        addin::AddinInstance_OnStartupComplete();
    }
    // Shutdown begins before disconnection, as in the host. The simulated Outlook keeps running
    // afterwards, so a test can still read what the add-in left in it.
    void stop() {
        addin::AddinInstance_OnBeginShutdown();
        addin::AddinInstance_OnDisconnection();
    }
    // The first ticks have read the settings and filled the address book.
    bool loaded() {
        // Loading happens in timer ticks, so messages must be pumped for it to proceed. A missing
        // settings object counts as not loaded yet, and an error state other than None makes the
        // wait run out.
        return pump_until([] {
            const auto settings = GlobalVariables::objCommonSettings;
            return settings && settings->fLoaded && settings->intErrorState == ErrorState::None;
        });
    }

    // The process ID keeps test processes that run at the same time from sharing a cache file.
    static std::wstring profile() { return L"AddinSession" + std::to_wstring(GetCurrentProcessId()); }
    LateObject outlook() const { return LateObject(app->dispatch()); }
    // The old version's settings item in the store root, or nothing.
    LateObject settings_item() const {
        LateObject item;
        // Looking up an item that is not there raises an error. It is swallowed, `item` stays
        // empty, and callers test the result like a bool.
        shared::ignoring_errors([&] {
            // The parent of the default contacts folder is the store root, where the old item
            // lies.
            item = name_space().call_object(L"GetDefaultFolder", {Variant(10L)}).object(L"Parent").object(L"Items").call_object(
                L"Item", {Variant(L"Tolvo Toolbar for Outlook Settings")});
        });
        return item;
    }
    LateObject name_space() const { return outlook().call_object(L"GetNamespace", {Variant(L"MAPI")}); }
    LateObject tec() const { return GlobalVariables::objCommonSettings->objTEC; }
    LateObject book() const { return tec().object(L"ABContacts"); }
    LateObject explorer_bar() const {
        LateObject bars = outlook().object(L"ActiveExplorer").object(L"CommandBars");
        // Office collections count from 1, so the loop includes `Count` itself. A bar that is not
        // found comes back as an empty object.
        for (long i = 1; i <= bars.number(L"Count"); ++i) {
            LateObject bar = bars.call_object(L"Item", {Variant(i)});
            if (bar.text(L"Name") == L"Tolvo Toolbar for Outlook") return bar;
        }
        return LateObject();
    }
    long inspector_count() const { return outlook().object(L"Inspectors").number(L"Count"); }

    std::unique_ptr<tolvo::testing::ClientProcess> client;
    kit::com::ComPtr<sim::outlook::CApplication> app;
    std::unique_ptr<test_doubles::SettingsDialogDouble> dialog;
    std::unique_ptr<addin_testing::BoxAnswerer> answerer;
    std::vector<std::wstring> boxes;
};

TEST_F(AddinSessionTest, StartsFillsTheAddressBookBuildsTheToolbarAndShutsDownInOrder) {
    start();
    ASSERT_TRUE(GlobalVariables::objCommonSettings);
    ASSERT_TRUE(loaded()) << "state " << GlobalVariables::objCommonSettings->intErrorState;
    EXPECT_FALSE(GlobalVariables::objCommonSettings->blnErrorMode);
    // The default contacts folder's two contacts (no folders configured).
    EXPECT_EQ(2, book().number(L"Count"));
    // The e-mail lookup shows that the contacts were read with their addresses and not merely
    // counted.
    EXPECT_TRUE(book().call_object(L"FindByEmail", {Variant(L"bob.meyer@example.org")}));
    ASSERT_TRUE(GlobalVariables::objCalendarReactions);
    EXPECT_EQ(1u, GlobalVariables::objCalendarReactions->colExplorers.size());
    LateObject bar = explorer_bar();
    ASSERT_TRUE(bar);
    // The Tools menu's button comes first.
    EXPECT_EQ(0u, bar.object(L"Controls").call_object(L"Item", {Variant(1L)}).text(L"Tag").rfind(L"tolvo_tbb_opentolvo", 0));

    stop();
    // Each global is checked for release, because one that survives would keep Outlook objects
    // alive after disconnection.
    EXPECT_FALSE(GlobalVariables::objCommonSettings);
    EXPECT_FALSE(GlobalVariables::objCalendarReactions);
    EXPECT_FALSE(GlobalVariables::has_timer_form());
    EXPECT_FALSE(modOutlookCode::oua);
    EXPECT_FALSE(explorer_bar()) << "the product's bar is left behind";
}

TEST_F(AddinSessionTest, TheOldSettingsItemIsMovedIntoTheOptionsOnceThenTheSettingsDialogOpens) {
    // The settings dialog's double records its opening and shows nothing.
    test_doubles::clear_recorded_calls();
    // The recorded calls are cleared before this start, so the count below covers this session
    // alone.
    start(true);
    ASSERT_TRUE(loaded());
    LateObject options = tec().object(L"Options");
    EXPECT_TRUE(options.flag(L"CreateJournalItems"));
    EXPECT_FALSE(options.flag(L"CreateJournalIncomingCalls"));
    EXPECT_EQ(46, options.number(L"DefaultPrefix"));
    EXPECT_EQ(2, options.number(L"intMeetingTolvoStatus"));
    EXPECT_EQ(L"US", options.text(L"CountryName"));
    EXPECT_TRUE(options.flag(L"ShowEmailToolbar"));
    EXPECT_TRUE(options.flag(L"AutoAddTolvoNames")) << "a missing property takes its default";
    // Deleting the item is what makes the move happen once: the next start finds nothing to
    // migrate.
    EXPECT_FALSE(settings_item()) << "the old item was not deleted";
    const auto dialogs = test_doubles::recorded_calls(L"DlgOptionsEMail");
    // Only lines that begin with the method's name and its bracket count, so other calls to the
    // dialog do not disturb the result.
    EXPECT_EQ(1, std::count_if(dialogs.begin(), dialogs.end(),
                               [](const std::wstring& line) { return line.rfind(L"DisplayOptions(", 0) == 0; }))
        << ::testing::PrintToString(dialogs);
    stop();
}

TEST_F(AddinSessionTest, AnOldPrefixThatIsNoNumberGivesTheDefaultPrefixInsteadOfErrorMode) {
    make_outlook(true);
    // The value has to be changed before `connect`, since the migration reads it during the first
    // ticks.
    settings_item().object(L"UserProperties").call_object(L"Find", {Variant(L"strDefaultPrefix")}).put(L"Value",
                                                                                                       Variant(L"+4x6"));
    connect();
    ASSERT_TRUE(loaded()) << "the migration failed";
    // The whole path follows the rule of the prefix table: `+4x6` gives 1, and the migration
    // carries on to delete the item.
    EXPECT_EQ(1, tec().object(L"Options").number(L"DefaultPrefix"));
    EXPECT_FALSE(settings_item());
    EXPECT_FALSE(modErroHandling::fncIsErrorMode());
    stop();
}

TEST_F(AddinSessionTest, ContactFoldersFromTheRegistryFillTheBookOnceEach) {
    make_outlook();
    // The settings dialog's references: Contacts, its subfolder Friends, and Contacts again.
    LateObject contacts = name_space().call_object(L"GetDefaultFolder", {Variant(10L)});
    std::vector<shared::cOutlookFolder> folders(3);
    const LateObject friends = contacts.object(L"Folders").call_object(L"Item", {Variant(L"Friends")});
    folders[0].GetFromOutlookFolder(contacts);
    folders[0].Path = modOutlookCode::fncGetFullFolderPath(contacts, name_space());
    folders[1].GetFromOutlookFolder(friends);
    folders[1].Path = modOutlookCode::fncGetFullFolderPath(friends, name_space());
    // The third entry is an exact copy of the first, so the same folder is listed twice.
    folders[2] = folders[0];
    shared::cSimpleReg reg;
    reg.RegRoot = shared::kHkeyCurrentUser;
    reg.RegPath = std::wstring(addin_testing::kOutlookOptionsKey) + L"\\";
    // The references are written before `connect` because the add-in reads them while loading.
    shared::write_contact_folder_references(reg, folders);
    connect();
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(GlobalVariables::objCommonSettings->colContactFolders);
    // Three references give two folders, as the repeated one is dropped.
    EXPECT_EQ(2, GlobalVariables::objCommonSettings->colContactFolders->Count());
    // Two contacts from Contacts and one from Friends make 3. Reading Contacts twice without
    // dropping repeats would give 5.
    EXPECT_EQ(3, book().number(L"Count"));
    EXPECT_TRUE(book().call_object(L"FindByName", {Variant(L"Carla Rossi")}));
    stop();
}

TEST_F(AddinSessionTest, AnIncomingCallBecomesAJournalEntryLinkedToTheCallerOncePerCall) {
    addin_testing::set_outlook_option(L"CreateJournalIncomingCalls", 1);
    start();
    ASSERT_TRUE(loaded());
    auto settings = GlobalVariables::objCommonSettings;
    LateObject anna = book().call_object(L"FindByName", {Variant(L"Anna Berg")});
    ASSERT_TRUE(anna);
    // The repeat rule compares client names and never skips an empty one, so the caller needs a
    // name for the second report to be recognised.
    anna.put(L"TolvoName", Variant(L"tolvo:anna.berg"));

    // Each new journal entry opens in an inspector, so the tests count entries by the growth in
    // open windows.
    const long before = inspector_count();
    settings->objTEC_IncomingCall(anna);
    // This must hold before going on, because the entry is read from the active inspector.
    ASSERT_EQ(before + 1, inspector_count());

    LateObject entry = outlook().object(L"ActiveInspector").object(L"CurrentItem");
    EXPECT_EQ(L"Tolvo Phone Call", entry.text(L"Type"));
    LateObject links = entry.object(L"Links");
    ASSERT_EQ(1, links.number(L"Count"));
    EXPECT_EQ(L"Anna Berg", links.call_object(L"Item", {Variant(1L)}).text(L"Name"));

    // The client reports the same call again: no second entry.
    settings->objTEC_IncomingCall(anna);
    EXPECT_EQ(before + 1, inspector_count());
    // The call ended; the next one from the same caller is a new call.
    settings->objTEC_CallStatus(false);
    settings->objTEC_IncomingCall(anna);
    EXPECT_EQ(before + 2, inspector_count());
    // A call without a contact makes no entry and does not stop the add-in.
    settings->objTEC_IncomingCall(LateObject());
    EXPECT_EQ(before + 2, inspector_count());
    EXPECT_FALSE(settings->blnErrorMode);
    stop();
}

TEST_F(AddinSessionTest, ABusyMeetingInTheCalendarSetsTheClientsStatusOnce) {
    addin_testing::set_outlook_option(L"SetTolvoStatus", 1);
    addin_testing::set_outlook_option(L"intMeetingTolvoStatus", 1);
    // The default calendar's conference runs from 20 to 22 December 2009, busy.
    double now = kit::time::ole_date({2009, 12, 21, 10, 0, 0});
    // The clock reads `now` by reference, so the test moves time simply by assigning to it.
    cOutlookFreeBusy::set_clock([&] { return now; });
    // The client starts out online, so the later AWAY can only come from the add-in.
    ASSERT_EQ(client->Sim(L"USERSTATUS ONLINE"), L"SIM OK");
    start();
    ASSERT_TRUE(loaded());
    // Option 1 stands for status 2 in the table of meeting options, and the client reports that
    // status as AWAY.
    EXPECT_TRUE(pump_until([&] { return client->Sim(L"GET STATE USERSTATUS") == L"SIM OK AWAY"; }))
        << "the status timer set the meeting's status";
    // After the meeting the table is free again; the status is the user's from then on.
    now = kit::time::ole_date({2009, 12, 22, 18, 0, 0});
    // The test waits until the add-in has noticed the free time before the user goes online again,
    // so the two changes cannot overlap.
    ASSERT_TRUE(pump_until([&] { return GlobalVariables::objCommonSettings->FreeBusyStatus->CurrentStatus() == 0; }));
    ASSERT_EQ(client->Sim(L"USERSTATUS ONLINE"), L"SIM OK");
    now = kit::time::ole_date({2009, 12, 23, 10, 0, 0});
    // The timer's work is called directly instead of waited for. The second call shows that a
    // repeated free state sets nothing either.
    GlobalVariables::timer_form().subSetCurrentOnlineStatus();
    GlobalVariables::timer_form().subSetCurrentOnlineStatus();
    EXPECT_EQ(client->Sim(L"GET STATE USERSTATUS"), L"SIM OK ONLINE") << "a free day sets nothing";
    // The clock refers to the local `now`, so it has to be taken back before the test returns.
    cOutlookFreeBusy::set_clock({});
    stop();
}

TEST_F(AddinSessionTest, AnAttachmentReachesTheClientFromAFolderOfItsOwnUnderASafeName) {
    start();
    ASSERT_TRUE(loaded());
    // Loading the settings does not imply a connection to the client, so that is waited for
    // separately.
    ASSERT_TRUE(pump_until([&] { return tec().flag(L"IsConnected"); }));
    const modRedemption::Session session = modRedemption::RDL_GetSession();
    ASSERT_TRUE(session);
    LateObject inbox = name_space().call_object(L"GetDefaultFolder", {Variant(6L)});
    LateObject welcome = inbox.object(L"Items").call_object(L"Find", {Variant(L"[Subject] = 'Welcome to the team'")});
    ASSERT_TRUE(welcome);
    // The mail is fetched again through the session by its entry and store IDs, so that the
    // attachment comes from that session's object and not from Outlook's own.
    const auto mail = session.GetMessageFromID(welcome.text(L"EntryID"), inbox.text(L"StoreID"));
    const LateObject attachments(kit::com::ComPtr<IDispatch>(mail.Attachments().dispatch()));
    const LateObject agenda = attachments.call_object(L"Item", {Variant(1L)});
    // Twice within the same second: the second file gets a folder of its own.
    modAnalyzeEmail::subSendAttachedFile(agenda);
    modAnalyzeEmail::subSendAttachedFile(agenda);
    EXPECT_FALSE(GlobalVariables::objCommonSettings->blnErrorMode);
    std::vector<std::wstring> sent;
    ASSERT_TRUE(pump_until([&] {
        // Every poll reads the log from its beginning, so the list is emptied first; otherwise one
        // file seen in two polls would count as two. The 7 below is the length of `SENDTO ` with
        // its blank.
        sent.clear();
        for (const std::wstring& line : client->ReadRecords(L"actions.log"))
            if (line.find(L"SENDTO ") != std::wstring::npos) sent.push_back(line.substr(line.find(L"SENDTO ") + 7));
        return sent.size() == 2;
    }));
    const std::wstring temp = modScriptingReplacements::fncGetTempPath();
    for (const std::wstring& path : sent) {
        EXPECT_EQ(path.rfind(temp + L"tolvo-ol-tb-", 0), 0u) << ::testing::PrintToString(path);
        // The last 11 characters are the backslash and `agenda.txt`, so the file keeps its own
        // name and only the folder differs.
        EXPECT_EQ(path.substr(path.size() - 11), L"\\agenda.txt");
        // The files must still exist after the call, because the client opens them later from the
        // path it was given.
        EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    EXPECT_NE(sent[0], sent[1]);
    // The path must stand in quotes on the command line, since a temporary path may contain blanks
    // that would split it.
    bool quoted = false;
    for (const std::wstring& line : client->ReadRecords(L"starts.log"))
        if (line.find(L"\" /sendto: \"" + sent[0] + L"\"") != std::wstring::npos) quoted = true;
    EXPECT_TRUE(quoted) << "the command line of the data model";
    stop();
}

TEST_F(AddinSessionTest, TheJournalFolderOfTheSettingsTakesTheEntryAndAFolderOfAnotherKindNone) {
    addin_testing::set_outlook_option(L"CreateJournalIncomingCalls", 1);
    // Unescaped, the path is two backslashes, the store's name, one backslash and the folder's
    // name. It names a folder that exists but holds contacts.
    addin_testing::set_outlook_option(L"JournalOutlookFolderPath", L"\\\\Personal Folders\\Contacts");
    start();
    ASSERT_TRUE(loaded());
    LateObject bob = book().call_object(L"FindByName", {Variant(L"Bob Meyer")});
    ASSERT_TRUE(bob);
    const long before = inspector_count();
    GlobalVariables::objCommonSettings->objTEC_IncomingCall(bob);
    // The entry is left out altogether rather than put into some other folder, and the add-in
    // keeps working.
    EXPECT_EQ(before, inspector_count()) << "a contacts folder got a journal entry";
    EXPECT_FALSE(GlobalVariables::objCommonSettings->blnErrorMode);
    stop();
}

TEST_F(AddinSessionTest, AResultWithoutItsContactIsDroppedAndAFoundNameGoesIntoTheOutlookContact) {
    start();
    ASSERT_TRUE(loaded());
    auto settings = GlobalVariables::objCommonSettings;
    // The new contact is a loose object that carries a search result. It is not added to the
    // address book, which is why the count at the end is still 2.
    LateObject found = tec().call_object(L"CreateABContact", {});
    found.put(L"TolvoName", Variant(L"tolvo:bob.jones"));
    // The first argument is the contact that was searched for. With none there is nothing to
    // update, and the result must be dropped without an error.
    settings->objTEC_ResultFound(LateObject(), found);
    EXPECT_FALSE(settings->blnErrorMode);
    EXPECT_TRUE(GlobalVariables::objCommonSettings) << "the add-in released itself";

    LateObject bob = book().call_object(L"FindByName", {Variant(L"Bob Meyer")});
    ASSERT_TRUE(bob);
    settings->objTEC_ResultFound(bob, found);
    LateObject contacts = name_space().call_object(L"GetDefaultFolder", {Variant(10L)}).object(L"Items");
    // The contact is looked up in Outlook's folder and not in the address book, which proves that
    // the name was written through.
    LateObject outlook_bob = contacts.call_object(L"Find", {Variant(L"[FullName] = 'Bob Meyer'")});
    ASSERT_TRUE(outlook_bob);
    // The name is stored without its `tolvo:` prefix.
    EXPECT_EQ(L"bob.jones", outlook_bob.text(L"RadioTelephoneNumber"));
    EXPECT_EQ(2, book().number(L"Count"));
    stop();
}

TEST_F(AddinSessionTest, OutgoingCallsMatchesAndAForcedUpgradeFollowTheirRules) {
    addin_testing::set_outlook_option(L"CreateJournalItems", 1);
    start();
    ASSERT_TRUE(loaded());
    auto settings = GlobalVariables::objCommonSettings;
    LateObject bob = book().call_object(L"FindByName", {Variant(L"Bob Meyer")});
    ASSERT_TRUE(bob);

    // A client user found for Bob: his Outlook contact gets the client name.
    LateObject found = tec().call_object(L"CreateABContact", {});
    found.put(L"TolvoName", Variant(L"tolvo:bob.jones"));
    settings->objTEC_OnMatchFound(bob, found);
    LateObject contacts = name_space().call_object(L"GetDefaultFolder", {Variant(10L)}).object(L"Items");
    LateObject outlook_bob = contacts.call_object(L"Find", {Variant(L"[FullName] = 'Bob Meyer'")});
    ASSERT_TRUE(outlook_bob);
    EXPECT_EQ(L"bob.jones", outlook_bob.text(L"RadioTelephoneNumber"));
    // A contact that already has a client name keeps it.
    LateObject other = tec().call_object(L"CreateABContact", {});
    other.put(L"TolvoName", Variant(L"tolvo:someone.else"));
    // The book's contact is given a name here so that the second match meets one that is already
    // filled.
    bob.put(L"TolvoName", Variant(L"tolvo:bob.jones"));
    settings->objTEC_OnMatchFound(bob, other);
    EXPECT_EQ(L"bob.jones", outlook_bob.text(L"RadioTelephoneNumber"));

    // An outgoing call is journalled once per call, like an incoming one.
    const long before = inspector_count();
    // Bob has a client name by now, so the second call in a row counts as a repeat.
    settings->objTEC_TriggerOutingCall(bob);
    settings->objTEC_TriggerOutingCall(bob);
    EXPECT_EQ(before + 1, inspector_count());

    // An upgrade that is not forced leaves the state as it was; only the forced one below changes
    // it.
    settings->objTEC_UpgradeMode(false);
    EXPECT_EQ(ErrorState::None, settings->intErrorState);
    settings->objTEC_UpgradeMode(true);
    EXPECT_EQ(ErrorState::ForcedUpgrade, settings->intErrorState);
    EXPECT_TRUE(settings->blnErrorMode);
    // The flag is set, yet work may go on, so the flag alone does not decide whether the add-in
    // proceeds.
    EXPECT_TRUE(modMain::fncMayProceed()) << "a forced upgrade is no error mode";
    stop();
}

TEST_F(AddinSessionTest, TheHostsTaskPaneFactoryIsReleasedAtDisconnection) {
    kit::com::ComPtr<IDispatch> factory;
    // Any object with a reference count will do as the factory here, as the test is about who
    // holds it and not about what it creates.
    ASSERT_EQ(S_OK, kit::com::ComObject<kit::com::EventSink>::create(IID_IDispatch, factory.put_void(), IID_NULL,
                                                                       [](DISPID, DISPPARAMS*) {}));
    // The steps of `connect` are written out because the factory has to be handed over between
    // connection and the completed start-up.
    make_outlook(false, L"12.0.0.6423");
    name_space().call_object(L"GetDefaultFolder", {Variant(6L)}).call(L"Display");
    addin::AddinInstance_OnConnection(outlook());
    addin::CTPFactoryAvailable(LateObject(factory.get()));
    EXPECT_TRUE(GlobalVariables::blnCTPFactoryAvailable);
    addin::AddinInstance_OnStartupComplete();
    ASSERT_TRUE(loaded());
    stop();
    // Only this test's own reference is left.
    factory->AddRef();
    // `Release` returns the count that remains. The extra `AddRef` is taken back at once, so 1
    // means that only `factory` holds the object; a reference kept by the add-in would make it 2.
    EXPECT_EQ(1u, factory->Release());
}

}  // namespace
