// The task-pane family on a real pane: a contact's actions as entries of the pane whose
// clicks run the actions through the real e-mail component and reach the simulated
// client as its command line; the drop-downs of a contact, of a mail's attachments and
// of the numbers in its body, whose arrows open their popups in the inspector's command
// bars with the toolbars' menus on them, an entry picked there reaching the client too;
// disabled and hidden entries that run nothing; and the family built anew for every
// analysis without stacking entries or leaking windows and popups.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TolvoEmailComponent.h"
#include "addin/contacts/contacts_hooks.h"
#include "addin/core/runtime_hooks.h"
#include "addin/toolbars/taskpane/task_pane_buttons.h"
#include "addin/toolbars/taskpane/task_pane_services.h"
#include "emailcomponent/core/tests/tec_fixture.h"
#include "kit/com/bstr.h"
#include "kit/controls/container_window.h"
#include "kit/testing/window_answer.h"
#include "shared/runtime/late_object.h"
#include "sim/client/testing/client_process.h"
#include "sim/outlook/model/application.h"
#include "sim/outlook/model/default_fixture.h"
#include "sim/outlook/model/driver.h"
#include "sim/outlook/model/fixture.h"

namespace {

using addin::taskpane::cTaskPaneButton;
using addin::taskpane::cTaskPaneButtons;
using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::Variant;
using shared::LateObject;

// The leading wide literal turns the whole concatenation into a wide string, so the build may
// define the directory as a narrow one.
const std::wstring kExe = L"" TOLVO_BINARY_DIR "/bin/tolvo.exe";
const std::wstring kFixture = L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini";
// The IDs by which entry_of finds an entry; the same numbers stand in the button lists stored in
// SetUpTestSuite.
constexpr long Action_StartCall = 3;
constexpr long Action_StartChat = 4;

// Gives null for an empty object and for a control without a window, so a lookup that went wrong
// shows up in the assertions on the handle.
HWND window_of(const LateObject& control) {
    ComPtr<IOleWindow> window;
    HWND handle = nullptr;
    if (control && SUCCEEDED(control.dispatch()->QueryInterface(IID_IOleWindow, window.put_void())))
        window->GetWindow(&handle);
    return handle;
}

int child_count(HWND window) {
    int n = 0;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) ++n;
    return n;
}

// In whole pixels, while the pane calculates in fractions: a slot at 133.8 is read here as 134.
long top_in_parent(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect.top;
}

// The fixture is itself the toolbar that the families belong to: they ask it for the pane and the
// current item. The client process and the e-mail component are shared by the whole suite, while
// the simulated Outlook, its inspector, the form and the pane are made anew for each test.
class TaskPaneButtonsTest : public ::testing::Test, public addin::taskpane::TaskPaneToolbar {
protected:
    static void SetUpTestSuite() {
        client = new tolvo::testing::ClientProcess(kExe, kFixture);
        // The client has to run before Connect below, since the suite then waits for the component
        // to attach to it.
        ASSERT_TRUE(client->Start(L" /nosplash /minimized", tec::testing::kTimeoutMs));
        // A name of its own keeps the stored settings of this run apart from others;
        // TearDownTestSuite deletes them again under the same name.
        host = new std::wstring(tec::testing::UniqueHostName(L"Outlook"));
        // Here tec names both a static member and a namespace. Before a :: only the namespace is
        // considered, so both uses can stand side by side.
        tec = new ComPtr<ITEC>(tec::testing::CreateTec());
        ASSERT_TRUE(*tec);
        ASSERT_EQ(S_OK, (*tec)->Initialize(Bstr(L"Tolvo Toolbar for Outlook").get(), Bstr(*host).get(),
                                           Bstr(L"4.2.0.7").get()));
        // Button lists already stored: not a first run, which would open the settings window.
        ComPtr<IOptions> options;
        ASSERT_EQ(S_OK, (*tec)->get_Options(options.put()));
        options->put_ButtonsQuickLaunch(Bstr(L"3_4_").get());
        options->put_ButtonsDropDown(Bstr(L"3_4_1_2_").get());
        ASSERT_EQ(S_OK, (*tec)->Connect());
        // Attaching completes some time after Connect has returned and needs the thread's
        // messages, so the state is polled while they are pumped.
        ASSERT_TRUE(tec::testing::PumpUntil([] {
            VARIANT_BOOL attached = VARIANT_FALSE;
            (*tec)->get_IsTolvoAttached(&attached);
            return attached == VARIANT_TRUE;
        }));
    }
    static void TearDownTestSuite() {
        // The component lets go of the client before either is deleted. The null checks matter
        // because this also runs when SetUpTestSuite stopped halfway, for instance when the client
        // did not start.
        if (tec && *tec) (*tec)->Disconnect();
        delete tec;
        tec = nullptr;
        if (host) tec::testing::DeleteHostKey(*host);
        delete host;
        host = nullptr;
        delete client;
        client = nullptr;
    }

    void SetUp() override {
        addin::taskpane::TaskPaneServices services;
        // The task pane, the add-in's runtime and the contacts code each have their own hook for
        // the component, and all three must lead to the same one. The lambdas read the static
        // pointer when called, so they capture nothing of the fixture.
        services.tec = [] { return LateObject(static_cast<IDispatch*>(tec->get())); };
        addin::taskpane::set_task_pane_services(std::move(services));
        addin::RuntimeHooks runtime;
        runtime.tec = [] { return LateObject(static_cast<IDispatch*>(tec->get())); };
        addin::set_runtime_hooks(std::move(runtime));
        addin::contacts::ContactsHooks contacts;
        contacts.has_settings = [] { return true; };
        contacts.tec = [] { return *tec; };
        addin::contacts::set_contacts_hooks(std::move(contacts));
        app = sim::outlook::CApplication::create(sim::outlook::HostSettings{});
        ASSERT_TRUE(app);
        ASSERT_TRUE(sim::outlook::load_default_fixture(app->store()));
        driver = std::make_unique<sim::outlook::Driver>(*app);
        // The same inspector is held twice: typed for the simulation's side and late-bound for the
        // add-in's code, which sees it as it would see Outlook's.
        sim_inspector = driver->new_mail();
        inspector = LateObject(static_cast<IDispatch*>(sim_inspector.get()));
        ASSERT_TRUE(inspector);
        ASSERT_TRUE(form.create(nullptr, RECT{40, 40, 340, 740}, WS_POPUP | WS_VISIBLE, L"Task-pane buttons test"));
        kit::controls::CControlSite* site = nullptr;
        ASSERT_EQ(S_OK, form.container().add(L"Tolvo_for_Outlook.Pane", L"ContentControl", RECT{0, 0, 250, 680}, &site));
        pane_object = LateObject(site->control());
        pane_window = window_of(pane_object);
        ASSERT_TRUE(pane_window);
        alice = contact(L"Alice Smith", L"alice.smith");
    }
    void TearDown() override {
        // The family goes first, because its clean-up takes entries off the pane and popups out of
        // the inspector's bars, and both must still exist. The hooks are cleared last, so code
        // that runs during the steps before can still reach the component.
        family.reset();
        form.destroy();
        inspector.reset();
        sim_inspector = nullptr;
        driver.reset();
        if (app) app->shutdown();
        app = nullptr;
        addin::contacts::set_contacts_hooks({});
        addin::set_runtime_hooks({});
        addin::taskpane::set_task_pane_services({});
    }

    // TaskPaneToolbar
    LateObject pane() const override { return pane_object; }
    LateObject current_item() const override { return inspector.object(L"CurrentItem"); }

    LateObject contact(const std::wstring& name, const std::wstring& tolvo_name) {
        ComPtr<IABContact> c;
        // Helpers that return a value cannot use ASSERT, which returns without one, so a failure
        // is only recorded here.
        EXPECT_EQ(S_OK, (*tec)->CreateABContact(c.put()));
        c->put_FullName(Bstr(name).get());
        c->put_TolvoName(Bstr(tolvo_name).get());
        return LateObject(static_cast<IDispatch*>(c.get()));
    }

    // The contact the body's numbers are put in, as the analysis of a body makes it.
    LateObject body_contact(const std::vector<std::wstring>& numbers) {
        ComPtr<IABContact> c;
        EXPECT_EQ(S_OK, (*tec)->CreateABContact(c.put()));
        c->put_FullName(Bstr(L"Found in body").get());
        ComPtr<IPhoneNumberCollection> list;
        c->get_PhoneNumbers(list.put());
        for (const std::wstring& number : numbers) {
            ComPtr<IPhoneNumber> p;
            c->CreatePhoneNumber(p.put());
            // Dialled and displayed form are the same, so the tests do not depend on how a number
            // is formatted. Both are set before the number joins the list.
            p->put_NumberToCall(Bstr(number).get());
            p->put_NumberToDisplay(Bstr(number).get());
            list->Add(p.get());
        }
        return LateObject(static_cast<IDispatch*>(c.get()));
    }

    std::unique_ptr<cTaskPaneButtons> new_family() {
        auto made = std::make_unique<cTaskPaneButtons>();
        // The family is given a plain pointer to the fixture and therefore must not outlive it;
        // TearDown resets it in time.
        made->objParentToolbar = this;
        return made;
    }

    // Gives the first entry whose action has the ID, or null. Drop-down entries may have no
    // action, which is why that is tested before the ID is read. The shared pointer keeps the
    // entry usable even after the family has let it go.
    std::shared_ptr<cTaskPaneButton> entry_of(long id) const {
        for (const auto& entry : family->colButtons)
            if (entry->objAction && entry->objAction.number(L"ID") == id) return entry;
        return nullptr;
    }

    // Reads the log afresh on each call, with one record for each start of the client, so its size
    // can serve as a counter.
    std::vector<std::wstring> starts() const { return client->ReadRecords(L"starts.log"); }
    // The complete expected command line, program and argument each in quotes, so that a missing
    // quote or an additional argument fails the comparison too.
    std::wstring uri_line(const std::wstring& uri) const {
        return L"\"" + tolvo::testing::WindowsPath(kExe) + L"\" \"/uri:" + uri + L"\"";
    }
    // Presses the entry's button and waits for the client start it makes.
    std::wstring press_and_wait_for_start(const cTaskPaneButton& entry) {
        // Counted before the press: the start that follows is then the record at exactly this
        // index. On a timeout the empty string makes the caller's comparison fail with a readable
        // message.
        const size_t before = starts().size();
        kit::testing::press_where_it_lands(window_of(entry.objActionButton));
        if (!tec::testing::PumpUntil([&] { return starts().size() > before; }, tec::testing::kTimeoutMs, nullptr, 50))
            return L"";
        return starts()[before];
    }

    // Includes the bars the inspector has from the start, so tests compare it with an earlier
    // count and not with a fixed number.
    long bar_count() const { return inspector.object(L"CommandBars").number(L"Count"); }

    // The pane's child windows from top to bottom.
    std::vector<HWND> pane_children() const {
        std::vector<HWND> children;
        for (HWND w = GetWindow(pane_window, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) children.push_back(w);
        // GetWindow walks the children in z-order, which says nothing about their position. After
        // sorting, the default button comes first and the entries follow as the user sees them.
        std::sort(children.begin(), children.end(), [](HWND a, HWND b) { return top_in_parent(a) < top_in_parent(b); });
        return children;
    }

    // A press on the drop-down's arrow opens its popup, where the user picks the visible
    // entry with the caption `pick` (none: the popup is dismissed). Gives the captions of
    // the visible entries the popup showed.
    std::vector<std::wstring> open_popup_and_pick(HWND dropdown, const std::wstring& pick) {
        std::vector<std::wstring> shown;
        // Takes the user's part in the popup: it runs while the press below is being handled and
        // returns the control that was picked, or null to dismiss. Hidden entries are neither
        // recorded nor picked.
        app->answers().popup = [&](sim::outlook::CCommandBar& bar, std::optional<long>,
                                   std::optional<long>) -> sim::outlook::CCommandBarControl* {
            sim::outlook::CCommandBarControl* chosen = nullptr;
            for (const auto& control : bar.controls().items()) {
                if (!control->state().visible) continue;
                shown.push_back(control->state().caption);
                if (control->state().caption == pick) chosen = control.get();
            }
            return chosen;
        };
        RECT rect{};
        GetWindowRect(dropdown, &rect);
        // Client coordinates of a point on the arrow: 8 pixels in from the right edge, halfway
        // down.
        const LPARAM at = MAKELPARAM(rect.right - rect.left - 8, (rect.bottom - rect.top) / 2);
        SendMessageW(dropdown, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(dropdown, WM_LBUTTONUP, 0, at);
        // The callback refers to local variables of this call, so it must be gone before they are;
        // a popup opened later would otherwise write to dead memory.
        app->answers().popup = nullptr;
        return shown;
    }
    // The client start after `before` starts ("" when none came).
    std::wstring wait_for_start(size_t before) const {
        if (!tec::testing::PumpUntil([&] { return starts().size() > before; }, tec::testing::kTimeoutMs, nullptr, 50))
            return L"";
        return starts()[before];
    }

    // The attachments of a mail of the inbox as the extended-MAPI library gives them.
    LateObject library_attachments(const std::wstring& subject) const {
        ComPtr<IDispatch> outlook;
        app->QueryInterface(IID_IDispatch, outlook.put_void());
        const LateObject session = LateObject(outlook).call_object(L"GetNamespace", {Variant(L"MAPI")});
        ComPtr<IDispatch> rdo;
        EXPECT_HRESULT_SUCCEEDED(kit::com::create_instance(L"SafeTolvoO.SRDOSession", rdo));
        const LateObject library(rdo);
        // Hands Outlook's own MAPI session to the library, so that both work on the same store and
        // an entry ID from one is valid in the other.
        library.put(L"MAPIOBJECT", session.get(L"MAPIOBJECT"));
        const LateObject inbox = session.call_object(L"GetDefaultFolder", {Variant(6L)});
        // Finds the mail by its subject, then passes on only its EntryID. The library opens the
        // message anew, and the attachments returned are its objects and not Outlook's.
        const std::wstring entry_id = inbox.object(L"Items").object(L"Item", {Variant(subject)}).text(L"EntryID");
        return library.call_object(L"GetMessageFromID", {Variant(entry_id)}).object(L"Attachments");
    }

    // Plain pointers, so that the suite decides when these are made and destroyed instead of
    // leaving it to the start and end of the program.
    static tolvo::testing::ClientProcess* client;
    static std::wstring* host;
    static ComPtr<ITEC>* tec;
    ComPtr<sim::outlook::CApplication> app;
    std::unique_ptr<sim::outlook::Driver> driver;
    ComPtr<sim::outlook::CInspector> sim_inspector;
    LateObject inspector;
    kit::controls::ContainerWindow form;
    LateObject pane_object;
    HWND pane_window = nullptr;
    LateObject alice;
    std::unique_ptr<cTaskPaneButtons> family;
};

tolvo::testing::ClientProcess* TaskPaneButtonsTest::client = nullptr;
std::wstring* TaskPaneButtonsTest::host = nullptr;
ComPtr<ITEC>* TaskPaneButtonsTest::tec = nullptr;

TEST_F(TaskPaneButtonsTest, AContactsActionsStackOnThePaneAndTheirClicksReachTheClient) {
    family = new_family();
    family->AddContactButtons(alice, false);
    ASSERT_FALSE(family->colButtons.empty());
    // The default button is always a child of the pane, and each entry adds exactly one window; a
    // separator drawn without a window would not show in this count.
    EXPECT_EQ(child_count(pane_window), 1 + static_cast<int>(family->colButtons.size()));
    // 26.8 + 77 + 15 = 118.8: the first action comes in the first slot after the default button,
    // with no additional separator above it.
    EXPECT_EQ(top_in_parent(window_of(family->colButtons.front()->objActionButton)), 119);

    const auto call = entry_of(Action_StartCall);
    ASSERT_TRUE(call && call->objActionButton);
    EXPECT_EQ(press_and_wait_for_start(*call), uri_line(L"tolvo:alice.smith?call&origin=OLTB"));
    const auto actions = client->ReadRecords(L"actions.log");
    // The start record shows what was put on the command line; this one shows that the client
    // understood it as a call to that contact.
    EXPECT_NE(std::find(actions.begin(), actions.end(), L"URI CALL alice.smith origin=OLTB"), actions.end());

    // A disabled entry runs nothing: after it, only the chat's entry reaches the client.
    const auto chat = entry_of(Action_StartChat);
    ASSERT_TRUE(chat && chat->objActionButton);
    call->DisableButton();
    EXPECT_FALSE(call->objActionButton.flag(L"enabled"));
    // Taken after the call's own start, so that start is not counted again below.
    const size_t calls = starts().size();
    kit::testing::press_where_it_lands(window_of(call->objActionButton));
    // Pressed after the disabled entry, so its chat serves as a marker: once it is in the log, the
    // earlier press has had its turn as well.
    kit::testing::press_where_it_lands(window_of(chat->objActionButton));
    EXPECT_TRUE(tec::testing::PumpUntil([&] {
        const auto lines = client->ReadRecords(L"actions.log");
        return std::any_of(lines.begin(), lines.end(), [](const std::wstring& l) {
            return l.find(L"CHAT") != std::wstring::npos && l.find(L"alice.smith") != std::wstring::npos;
        });
    }, tec::testing::kTimeoutMs, nullptr, 50)) << "the chat entry did not open a chat";
    // The chat itself starts no new client process, so an unchanged count holds for both presses.
    EXPECT_EQ(starts().size(), calls) << "the disabled call entry started the client";

    // After HideAll the old buttons stay but their clicks run nothing.
    const HWND old_chat = window_of(chat->objActionButton);
    // The handle and the count are taken before HideAll, since afterwards the entry need not lead
    // to its control any more.
    const size_t chats = client->ReadRecords(L"actions.log").size();
    family->HideAll();
    // Shows that the window is still there, because a press on a vanished button would pass the
    // next check for the wrong reason.
    ASSERT_TRUE(IsWindow(old_chat));
    kit::testing::press_where_it_lands(old_chat);
    EXPECT_EQ(client->ReadRecords(L"actions.log").size(), chats) << "a hidden entry ran its action";
}

TEST_F(TaskPaneButtonsTest, AContactsDropDownOpensTheContactMenuWhosePickedEntryReachesTheClient) {
    const long bars = bar_count();
    family = new_family();
    family->AddContactSubmenu(inspector, alice);
    ASSERT_EQ(family->colButtons.size(), 1u);
    const auto& entry = family->colButtons.front();
    ASSERT_TRUE(entry->objPopupCommandBar);
    // A search restricted to position 0 tests for the prefix only; what follows it in the name is
    // left open.
    EXPECT_EQ(entry->objPopupCommandBar.text(L"Name").rfind(L"TTPP_", 0), 0u);
    EXPECT_EQ(entry->objPopupCommandBar.number(L"Type"), 2) << "not a popup bar";
    EXPECT_EQ(bar_count(), bars + 1);
    // A mail, not an appointment: a separator above the drop-down (26.8 + 77 + 15 x 2).
    const std::vector<HWND> children = pane_children();
    ASSERT_EQ(children.size(), 2u);
    const HWND dropdown = children.back();
    // 26.8 + 77 + 15 x 2 = 133.8. The separator has no window of its own, so it shows only in this
    // position and not among the two children.
    EXPECT_EQ(top_in_parent(dropdown), 134);

    // The popup holds the contact menu of the toolbars, its entries on the popup itself.
    const size_t before = starts().size();
    const std::vector<std::wstring> shown = open_popup_and_pick(dropdown, L"Call");
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"Call", L"Start Chat", L"Change Tolvo Name"}));
    EXPECT_EQ(wait_for_start(before), uri_line(L"tolvo:alice.smith?call&origin=OLTB"));
    family->subCleanup();
    // The popup is gone as soon as subCleanup has run, although the family itself lives on until
    // TearDown.
    EXPECT_EQ(bar_count(), bars) << "the popup stayed in the inspector's bars";
}

TEST_F(TaskPaneButtonsTest, AnAttachmentDropDownSendsThePickedFileAndABodyDropDownFollowsWithoutASeparator) {
    // Adds a mail to the default store whose only attachment is marked as a picture of the body.
    // It has to be loaded before the lookup by subject below.
    sim::outlook::load_fixture(app->store(), L"[item pictures]\n"
                                             L"folder = Personal Folders\\Inbox\n"
                                             L"kind = mail\n"
                                             L"Subject = Pictures only\n"
                                             L"attachment = logo.png | PNG\n"
                                             L"attachment.0x37140003 = 4\n");
    const long bars = bar_count();
    family = new_family();
    // Only pictures shown inside the HTML body: no drop-down.
    family->AddAttachmentsDropdown(inspector, library_attachments(L"Pictures only"));
    EXPECT_FALSE(family->bAttachments);
    EXPECT_TRUE(family->colButtons.empty());
    // Only the default button is left: a rejected attachment list adds no entry to the pane.
    EXPECT_EQ(pane_children().size(), 1u);

    // The same family goes on after the rejected mail, which must have left nothing that disturbs
    // the next call.
    family->AddAttachmentsDropdown(inspector, library_attachments(L"Welcome to the team"));
    EXPECT_TRUE(family->bAttachments);
    ASSERT_EQ(family->colButtons.size(), 1u);
    family->AddBodyDropdown(inspector, alice);
    ASSERT_EQ(family->colButtons.size(), 2u);
    // Two popups for two drop-downs; this also shows that the rejected mail made none.
    EXPECT_EQ(bar_count(), bars + 2);
    // One separator above the attachments (26.8 + 77 + 15 x 2), none between the two.
    const std::vector<HWND> children = pane_children();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(top_in_parent(children[1]), 134);
    // Directly below the first drop-down: 133.8 + 26.8 = 160.6. A separator in between would have
    // put it at 175.6.
    EXPECT_EQ(top_in_parent(children[2]), 161);

    // The agenda is offered, the picture of the body is not; picked, the file goes to the
    // client from a folder of its own, quoted on the command line.
    const size_t before = starts().size();
    EXPECT_EQ(open_popup_and_pick(children[1], L"agenda.txt"), (std::vector<std::wstring>{L"agenda.txt"}));
    const std::wstring line = wait_for_start(before);
    const std::wstring head = L"\"" + tolvo::testing::WindowsPath(kExe) + L"\" /sendto: \"";
    ASSERT_EQ(line.rfind(head, 0), 0u) << ::testing::PrintToString(line);
    // What lies between the head and the closing quote: the final - 1 leaves that quote out.
    const std::wstring path = line.substr(head.size(), line.size() - head.size() - 1);
    EXPECT_EQ(line.back(), L'"');
    // 11 is the length of the expected ending, a backslash and the ten characters of the file
    // name.
    EXPECT_EQ(path.substr(path.size() - 11), L"\\agenda.txt");
    EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << "the file was not saved";
    // No subCleanup beforehand: destroying the family has to remove its entries and popups by
    // itself.
    family.reset();
    EXPECT_EQ(pane_children().size(), 1u);
    EXPECT_EQ(bar_count(), bars) << "a popup stayed in the inspector's bars";
}

TEST_F(TaskPaneButtonsTest, ABodyDropDownOffersTheNumbersFoundAndHasNoSeparatorRightBelowAnAttachmentDropDown) {
    const long bars = bar_count();
    const LateObject found = body_contact({L"+4930123456", L"+491701234567"});
    const struct {
        bool after_attachments;
        long top;  // with a separator: 26.8 + 77 + 15 x 2; without: 26.8 + 77 + 15
    } cases[] = {{false, 134}, {true, 119}};
    for (const auto& c : cases) {
        family = new_family();
        // The flag is set by hand, without a real attachment drop-down, so nothing else takes up a
        // slot. The two positions then differ only by the separator: 133.8 with it and 118.8
        // without.
        family->bAttachments = c.after_attachments;
        family->AddBodyDropdown(inspector, found);
        EXPECT_TRUE(family->bBody);
        ASSERT_EQ(family->colButtons.size(), 1u);
        EXPECT_TRUE(family->colButtons.front()->objPopupCommandBar);
        const std::vector<HWND> children = pane_children();
        ASSERT_EQ(children.size(), 2u);
        EXPECT_EQ(top_in_parent(children.back()), c.top) << "after attachments: " << c.after_attachments;
        // No caption is given, so the popup is dismissed and no call goes out; only the number of
        // visible entries matters here.
        EXPECT_EQ(open_popup_and_pick(children.back(), L"").size(), 2u) << "one entry per number found";
        family.reset();
        EXPECT_EQ(pane_children().size(), 1u);
        EXPECT_EQ(bar_count(), bars);
    }
}

TEST_F(TaskPaneButtonsTest, AnalysingAgainAndAgainNeitherStacksEntriesNorLeaksWindowsOrPopups) {
    const long bars = bar_count();
    const LateObject attachments = library_attachments(L"Welcome to the team");
    const LateObject found = body_contact({L"+4930123456"});
    // The inspector, the attachments and the found numbers stay the same while the family is made
    // anew, so anything that piles up must come from the families.
    for (int round = 0; round < 25; ++round) {
        family = new_family();
        family->AddContactSubmenu(inspector, alice);
        family->AddContactButtons(alice, false);
        family->AddCollectionButtons();
        family->AddAttachmentsDropdown(inspector, attachments);
        family->AddBodyDropdown(inspector, found);
        // The contact's drop-down, at least one action, the attachments and the body make four;
        // entries from AddCollectionButtons would come on top.
        ASSERT_GE(family->colButtons.size(), 4u);
        // The contact's first action comes right below the drop-down, every time.
        EXPECT_EQ(top_in_parent(window_of(family->colButtons[1]->objActionButton)), 161) << "round " << round;
        // One popup each for the contact, the attachments and the body; plain buttons need none.
        EXPECT_EQ(bar_count(), bars + 3) << "round " << round;
        // Cleaning up and then destroying the family means that the destructor meets a family
        // already cleaned, and must cope with that in each round.
        family->subCleanup();
        family.reset();
        EXPECT_EQ(child_count(pane_window), 1) << "round " << round << " left controls on the pane";
        EXPECT_EQ(bar_count(), bars) << "round " << round << " left its popups";
    }
}

}  // namespace
