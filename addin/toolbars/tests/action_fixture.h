// The action buttons on a window's bar with the real e-mail component connected to a
// simulated client of this program's own, in a fresh simulated Outlook of one version.
// What the Outlook contacts code would gather for a click is what the test puts into
// `selection` and `open_item`; the client's records tell what reached it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TolvoEmailComponent.h"
#include "addin/contacts/contacts_hooks.h"
#include "addin/toolbars/action_button_hooks.h"
#include "addin/toolbars/taskpane/task_pane_services.h"
#include "addin/toolbars/tests/toolbar_fixture.h"
#include "emailcomponent/core/tests/tec_fixture.h"
#include "kit/com/bstr.h"
#include "sim/client/testing/client_process.h"

namespace action_testing {

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::Variant;
using shared::LateObject;

inline const std::wstring kExe = L"" TOLVO_BINARY_DIR "/bin/tolvo.exe";
inline const std::wstring kFixture = L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini";

// The quick-launch row and the drop-down's lists as the user configured them.
inline constexpr wchar_t kQuickLaunch[] = L"3_4_14_5_6_";
inline constexpr wchar_t kDropDown[] = L"1_3_4_5_10_11_12_6_7_8_";

class ActionButtonsTest : public toolbar_testing::ToolbarTest, public ::testing::WithParamInterface<const wchar_t*> {
protected:
    static void SetUpTestSuite() {
        client = new tolvo::testing::ClientProcess(kExe, kFixture);
        ASSERT_TRUE(client->Start(L" /nosplash /minimized", tec::testing::kTimeoutMs));
        host = tec::testing::UniqueHostName(L"Outlook");
        component = new ComPtr<ITEC>(tec::testing::CreateTec());
        ASSERT_TRUE(*component);
        ASSERT_EQ(S_OK, (*component)->Initialize(Bstr(L"Tolvo Toolbar for Outlook").get(), Bstr(host).get(),
                                                 Bstr(L"4.2.0.7").get()));
        ComPtr<IOptions> options;
        ASSERT_EQ(S_OK, (*component)->get_Options(options.put()));
        options->put_ButtonsQuickLaunch(Bstr(kQuickLaunch).get());
        options->put_ButtonsDropDown(Bstr(kDropDown).get());
        ASSERT_EQ(S_OK, (*component)->Connect());
        ASSERT_TRUE(tec::testing::PumpUntil([] {
            VARIANT_BOOL attached = VARIANT_FALSE;
            (*component)->get_IsTolvoAttached(&attached);
            return attached == VARIANT_TRUE;
        }));
    }
    static void TearDownTestSuite() {
        if (component && *component) (*component)->Disconnect();
        delete component;
        component = nullptr;
        tec::testing::DeleteHostKey(host);
        delete client;
        client = nullptr;
    }

    void SetUp() override {
        start(GetParam());
        addin::RuntimeHooks runtime = addin::runtime_hooks();
        runtime.tec = [] { return LateObject(ComPtr<IDispatch>(component->get())); };
        runtime.lock_inc = [this] {
            ++locks;
            lock_trail.push_back(L"lock");
        };
        runtime.lock_dec = [this] {
            --locks;
            lock_trail.push_back(L"unlock");
        };
        addin::set_runtime_hooks(std::move(runtime));
        addin::contacts::ContactsHooks contacts;
        contacts.has_settings = [] { return true; };
        contacts.tec = [] { return *component; };
        addin::contacts::set_contacts_hooks(std::move(contacts));
        addin::taskpane::TaskPaneServices services;
        services.find_selected_users = [this](const std::wstring& heading) {
            gatherings.push_back(L"selection: " + heading);
            return selection;
        };
        services.find_inspector_users = [this](const std::wstring& heading) {
            gatherings.push_back(L"open item: " + heading);
            return open_item;
        };
        services.gathering_cancelled = [this] { return cancelled; };
        services.refresh_all_toolbars = [this] { ++toolbar_refreshes; };
        addin::taskpane::set_task_pane_services(std::move(services));
        addin::toolbars::ActionButtonHooks buttons;
        buttons.dummy_contacts = [this] {
            if (!placeholder) placeholder = collection({contact(L"Test One", L"tolvo:echo123"), contact(L"Test Two", L"tolvo:echo124")});
            return placeholder;
        };
        buttons.send_attached_file = [this](const LateObject& attachment) { sent_attachments.push_back(attachment); };
        addin::toolbars::set_action_button_hooks(std::move(buttons));
        addin::toolbars::blnSendFileActionExists() = true;
        explorer = driver->open_explorer();
        toolbar = addin::toolbars::cToolbar::create();
        toolbar->ofbCommandBar = holder().fncGetToolbar(late(*explorer));
        bool is_contact = false;
        toolbar->subAddButtons(is_contact);
    }
    void TearDown() override {
        if (toolbar) toolbar->RemoveTimers();
        toolbar.reset();
        selection.reset();
        open_item.reset();
        placeholder.reset();
        sent_attachments.clear();
        addin::toolbars::set_action_button_hooks({});
        addin::taskpane::set_task_pane_services({});
        addin::contacts::set_contacts_hooks({});
        ToolbarTest::TearDown();
    }

    // Address-book contacts and collections of the component.
    struct Number {
        Number(std::wstring n, bool is_mobile = false, std::wstring caption = L"")
            : number(std::move(n)), mobile(is_mobile), name(std::move(caption)) {}
        std::wstring number;
        bool mobile;
        std::wstring name;
    };
    static LateObject contact(const std::wstring& full_name, const std::wstring& tolvo_name,
                              const std::vector<Number>& numbers = {}, const std::wstring& email = L"") {
        ComPtr<IABContact> c;
        (*component)->CreateABContact(c.put());
        c->put_FullName(Bstr(full_name).get());
        if (!tolvo_name.empty()) c->put_TolvoName(Bstr(tolvo_name).get());
        if (!email.empty()) c->AddEmail(Bstr(email).get());
        ComPtr<IPhoneNumberCollection> list;
        c->get_PhoneNumbers(list.put());
        for (const Number& n : numbers) {
            ComPtr<IPhoneNumber> p;
            c->CreatePhoneNumber(p.put());
            p->put_NumberToCall(Bstr(n.number).get());
            p->put_NumberToDisplay(Bstr(n.number).get());
            p->put_Name(Bstr(n.name).get());
            p->put_IsMobile(n.mobile ? VARIANT_TRUE : VARIANT_FALSE);
            list->Add(p.get());
        }
        return LateObject(ComPtr<IDispatch>(c.get()));
    }
    static LateObject collection(const std::vector<LateObject>& contacts) {
        ComPtr<IABContactsCollection> c;
        (*component)->CreateABContactsCollection(c.put());
        for (const LateObject& x : contacts) {
            ComPtr<IABContact> one;
            x.dispatch()->QueryInterface(IID_IABContact, one.put_void());
            c->Add(one.get());
        }
        return LateObject(ComPtr<IDispatch>(c.get()));
    }
    static LateObject alice() {
        return contact(L"Alice Smith", L"tolvo:alice.smith",
                       {{L"+4930123456", false, L"Business"}, {L"+491701234567", true, L"Mobile"}},
                       L"alice@example.com");
    }

    // The window's bar and its parts, read back from the host.
    sim::outlook::CCommandBar& bar() { return *host_bar(*explorer); }
    std::vector<sim::outlook::CCommandBarControl*> row() {
        std::vector<sim::outlook::CCommandBarControl*> controls;
        const auto& items = bar().controls().items();
        for (size_t i = 4; i < items.size(); ++i) controls.push_back(items[i].get());
        return controls;
    }
    sim::outlook::CCommandBar& drop_down() { return *bar().controls().items()[3]->popup_bar(); }
    // The captions of the visible entries of a menu.
    static std::vector<std::wstring> visible_captions(sim::outlook::CCommandBar& menu) {
        std::vector<std::wstring> captions;
        for (const auto& c : menu.controls().items())
            if (c->state().visible) captions.push_back(c->state().caption);
        return captions;
    }

    std::vector<std::wstring> starts() const { return client->ReadRecords(L"starts.log"); }
    std::vector<std::wstring> client_actions() const { return client->ReadRecords(L"actions.log"); }
    // Waits for a new line of a records file after `before` lines, woken by the records
    // folder's changes and this thread's messages.
    static bool wait_for_records(const std::function<bool()>& done) {
        HANDLE change = FindFirstChangeNotificationW(client->records().c_str(), FALSE,
                                                     FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE |
                                                         FILE_NOTIFY_CHANGE_FILE_NAME);
        if (change == INVALID_HANDLE_VALUE) return tec::testing::PumpUntil(done);
        const ULONGLONG end = GetTickCount64() + tec::testing::kTimeoutMs;
        bool held = false;
        for (;;) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            if ((held = done())) break;
            const ULONGLONG now = GetTickCount64();
            if (now >= end) break;
            if (MsgWaitForMultipleObjects(1, &change, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT) ==
                WAIT_OBJECT_0)
                FindNextChangeNotification(change);
        }
        FindCloseChangeNotification(change);
        return held;
    }
    // Clicks the control and gives the client start it made ("" when none came).
    std::wstring click_and_wait_for_start(sim::outlook::CCommandBarControl& control, bool* cancel_default = nullptr) {
        const size_t before = starts().size();
        const bool cancel = driver->click(control);
        if (cancel_default) *cancel_default = cancel;
        if (!wait_for_records([&] { return starts().size() > before; })) return std::wstring();
        return starts()[before];
    }
    static std::wstring uri_line(const std::wstring& uri) {
        return L"\"" + tolvo::testing::WindowsPath(kExe) + L"\" \"/uri:" + uri + L"\"";
    }

    inline static tolvo::testing::ClientProcess* client = nullptr;
    inline static ComPtr<ITEC>* component = nullptr;
    inline static std::wstring host;

    ComPtr<sim::outlook::CExplorer> explorer;
    std::shared_ptr<addin::toolbars::cToolbar> toolbar;
    LateObject selection;
    LateObject open_item;
    LateObject placeholder;
    bool cancelled = false;
    std::vector<std::wstring> gatherings;
    std::vector<std::wstring> lock_trail;
    std::vector<LateObject> sent_attachments;
    int toolbar_refreshes = 0;
};

}  // namespace action_testing
