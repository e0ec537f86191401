// The task-pane family on a real pane: a contact's actions as entries of the pane whose
// clicks run the actions through the real e-mail component and reach the simulated
// client as its command line; a contact's drop-down with its popup in the inspector's
// command bars; disabled and hidden entries that run nothing; and the family built anew
// for every analysis without stacking entries or leaking windows and popups.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "TolvoEmailComponent.h"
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

namespace {

using addin::taskpane::cTaskPaneButton;
using addin::taskpane::cTaskPaneButtons;
using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::Variant;
using shared::LateObject;

const std::wstring kExe = L"" TOLVO_BINARY_DIR "/bin/tolvo.exe";
const std::wstring kFixture = L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini";
constexpr long Action_StartCall = 3;
constexpr long Action_StartChat = 4;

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

long top_in_parent(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect.top;
}

class TaskPaneButtonsTest : public ::testing::Test, public addin::taskpane::TaskPaneToolbar {
protected:
    static void SetUpTestSuite() {
        client = new tolvo::testing::ClientProcess(kExe, kFixture);
        ASSERT_TRUE(client->Start(L" /nosplash /minimized", tec::testing::kTimeoutMs));
        host = new std::wstring(tec::testing::UniqueHostName(L"Outlook"));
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
        ASSERT_TRUE(tec::testing::PumpUntil([] {
            VARIANT_BOOL attached = VARIANT_FALSE;
            (*tec)->get_IsTolvoAttached(&attached);
            return attached == VARIANT_TRUE;
        }));
    }
    static void TearDownTestSuite() {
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
        services.tec = [] { return LateObject(static_cast<IDispatch*>(tec->get())); };
        addin::taskpane::set_task_pane_services(std::move(services));
        app = sim::outlook::CApplication::create(sim::outlook::HostSettings{});
        ASSERT_TRUE(app);
        ASSERT_TRUE(sim::outlook::load_default_fixture(app->store()));
        driver = std::make_unique<sim::outlook::Driver>(*app);
        inspector = LateObject(static_cast<IDispatch*>(driver->new_mail().get()));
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
        family.reset();
        form.destroy();
        inspector.reset();
        driver.reset();
        if (app) app->shutdown();
        app = nullptr;
        addin::taskpane::set_task_pane_services({});
    }

    // TaskPaneToolbar
    LateObject pane() const override { return pane_object; }
    LateObject current_item() const override { return inspector.object(L"CurrentItem"); }

    LateObject contact(const std::wstring& name, const std::wstring& tolvo_name) {
        ComPtr<IABContact> c;
        EXPECT_EQ(S_OK, (*tec)->CreateABContact(c.put()));
        c->put_FullName(Bstr(name).get());
        c->put_TolvoName(Bstr(tolvo_name).get());
        return LateObject(static_cast<IDispatch*>(c.get()));
    }

    std::unique_ptr<cTaskPaneButtons> new_family() {
        auto made = std::make_unique<cTaskPaneButtons>();
        made->objParentToolbar = this;
        return made;
    }

    std::shared_ptr<cTaskPaneButton> entry_of(long id) const {
        for (const auto& entry : family->colButtons)
            if (entry->objAction && entry->objAction.number(L"ID") == id) return entry;
        return nullptr;
    }

    std::vector<std::wstring> starts() const { return client->ReadRecords(L"starts.log"); }
    std::wstring uri_line(const std::wstring& uri) const {
        return L"\"" + tolvo::testing::WindowsPath(kExe) + L"\" \"/uri:" + uri + L"\"";
    }
    // Presses the entry's button and waits for the client start it makes.
    std::wstring press_and_wait_for_start(const cTaskPaneButton& entry) {
        const size_t before = starts().size();
        kit::testing::press_where_it_lands(window_of(entry.objActionButton));
        if (!tec::testing::PumpUntil([&] { return starts().size() > before; }, tec::testing::kTimeoutMs, nullptr, 50))
            return L"";
        return starts()[before];
    }

    long bar_count() const { return inspector.object(L"CommandBars").number(L"Count"); }

    static tolvo::testing::ClientProcess* client;
    static std::wstring* host;
    static ComPtr<ITEC>* tec;
    ComPtr<sim::outlook::CApplication> app;
    std::unique_ptr<sim::outlook::Driver> driver;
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
    EXPECT_EQ(child_count(pane_window), 1 + static_cast<int>(family->colButtons.size()));
    EXPECT_EQ(top_in_parent(window_of(family->colButtons.front()->objActionButton)), 119);

    const auto call = entry_of(Action_StartCall);
    ASSERT_TRUE(call && call->objActionButton);
    EXPECT_EQ(press_and_wait_for_start(*call), uri_line(L"tolvo:alice.smith?call&origin=OLTB"));
    const auto actions = client->ReadRecords(L"actions.log");
    EXPECT_NE(std::find(actions.begin(), actions.end(), L"URI CALL alice.smith origin=OLTB"), actions.end());

    // A disabled entry runs nothing: after it, only the chat's entry reaches the client.
    const auto chat = entry_of(Action_StartChat);
    ASSERT_TRUE(chat && chat->objActionButton);
    call->DisableButton();
    EXPECT_FALSE(call->objActionButton.flag(L"enabled"));
    const size_t calls = starts().size();
    kit::testing::press_where_it_lands(window_of(call->objActionButton));
    kit::testing::press_where_it_lands(window_of(chat->objActionButton));
    EXPECT_TRUE(tec::testing::PumpUntil([&] {
        const auto lines = client->ReadRecords(L"actions.log");
        return std::any_of(lines.begin(), lines.end(), [](const std::wstring& l) {
            return l.find(L"CHAT") != std::wstring::npos && l.find(L"alice.smith") != std::wstring::npos;
        });
    }, tec::testing::kTimeoutMs, nullptr, 50)) << "the chat entry did not open a chat";
    EXPECT_EQ(starts().size(), calls) << "the disabled call entry started the client";

    // After HideAll the old buttons stay but their clicks run nothing.
    const HWND old_chat = window_of(chat->objActionButton);
    const size_t chats = client->ReadRecords(L"actions.log").size();
    family->HideAll();
    ASSERT_TRUE(IsWindow(old_chat));
    kit::testing::press_where_it_lands(old_chat);
    EXPECT_EQ(client->ReadRecords(L"actions.log").size(), chats) << "a hidden entry ran its action";
}

TEST_F(TaskPaneButtonsTest, AContactsDropDownGetsASeparatorAndThePopupOfItsActions) {
    const long bars = bar_count();
    family = new_family();
    family->AddContactSubmenu(inspector, alice);
    ASSERT_EQ(family->colButtons.size(), 1u);
    const auto& entry = family->colButtons.front();
    ASSERT_TRUE(entry->objPopupCommandBar);
    EXPECT_EQ(entry->objPopupCommandBar.text(L"Name").rfind(L"TTPP_", 0), 0u);
    EXPECT_EQ(entry->objPopupCommandBar.number(L"Type"), 2) << "not a popup bar";
    const LateObject actions = LateObject(static_cast<IDispatch*>(tec->get())).object(L"DDActionsForContact",
                                                                                     {Variant(alice.dispatch())});
    EXPECT_EQ(entry->objPopupCommandBar.object(L"Controls").number(L"Count"), actions.number(L"Count"));
    EXPECT_EQ(bar_count(), bars + 1);
    // A mail, not an appointment: a separator above the drop-down (26.8 + 77 + 15 x 2).
    EXPECT_EQ(child_count(pane_window), 2);
    HWND dropdown = GetWindow(pane_window, GW_CHILD);
    for (HWND w = dropdown; w; w = GetWindow(w, GW_HWNDNEXT))
        if (top_in_parent(w) != 88) dropdown = w;
    EXPECT_EQ(top_in_parent(dropdown), 134);
    family->subCleanup();
    EXPECT_EQ(bar_count(), bars) << "the popup stayed in the inspector's bars";
}

TEST_F(TaskPaneButtonsTest, ABodyDropDownHasNoSeparatorRightBelowAnAttachmentDropDown) {
    const long bars = bar_count();
    const struct {
        bool after_attachments;
        long top;  // with a separator: 26.8 + 77 + 15 x 2; without: 26.8 + 77 + 15
        int windows;
    } cases[] = {{false, 134, 2}, {true, 119, 2}};
    for (const auto& c : cases) {
        family = new_family();
        family->bAttachments = c.after_attachments;
        family->AddBodyDropdown(inspector, alice);
        EXPECT_TRUE(family->bBody);
        ASSERT_EQ(family->colButtons.size(), 1u);
        EXPECT_TRUE(family->colButtons.front()->objPopupCommandBar);
        ASSERT_EQ(child_count(pane_window), c.windows);
        HWND dropdown = nullptr;
        for (HWND w = GetWindow(pane_window, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
            if (top_in_parent(w) != 88) dropdown = w;
        ASSERT_TRUE(dropdown);
        EXPECT_EQ(top_in_parent(dropdown), c.top) << "after attachments: " << c.after_attachments;
        family.reset();
        EXPECT_EQ(child_count(pane_window), 1);
        EXPECT_EQ(bar_count(), bars);
    }
}

TEST_F(TaskPaneButtonsTest, AnalysingAgainAndAgainNeitherStacksEntriesNorLeaksWindowsOrPopups) {
    const long bars = bar_count();
    for (int round = 0; round < 25; ++round) {
        family = new_family();
        family->AddContactSubmenu(inspector, alice);
        family->AddContactButtons(alice, false);
        family->AddCollectionButtons();
        ASSERT_GE(family->colButtons.size(), 2u);
        // The contact's first action comes right below the drop-down, every time.
        EXPECT_EQ(top_in_parent(window_of(family->colButtons[1]->objActionButton)), 161) << "round " << round;
        family->subCleanup();
        family.reset();
        EXPECT_EQ(child_count(pane_window), 1) << "round " << round << " left controls on the pane";
        EXPECT_EQ(bar_count(), bars) << "round " << round << " left its popup";
    }
}

}  // namespace
