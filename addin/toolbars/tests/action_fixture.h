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
#include "addin/toolbars/tests/component_session.h"
#include "addin/toolbars/tests/toolbar_fixture.h"

namespace action_testing {

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::Variant;
using shared::LateObject;

// Builds a toolbar on a fresh simulated Outlook for each test and replaces the surrounding
// services with hooks that record calls or return contacts the test has prepared. The component
// session is shared by a whole suite, while hooks, window and toolbar are set up again for every
// test. Hooks are installed before the toolbar is built, and teardown stops the timers and
// releases the objects before the base class ends the simulated host. Helpers read the bar back
// from the host and tie a click to the client start it causes.
class ActionButtonsTest : public toolbar_testing::ToolbarTest,
                          public ComponentSession,
                          public ::testing::WithParamInterface<const wchar_t*> {
protected:
    static void SetUpTestSuite() { start_session(); }
    static void TearDownTestSuite() { end_session(); }
    void SetUp() override {
        start(GetParam());
        // The hooks already in place are copied and only three are replaced, so the rest stay as
        // the base fixture's start left them.
        addin::RuntimeHooks runtime = addin::runtime_hooks();
        runtime.tec = [] { return tec_object(); };
        runtime.lock_inc = [this] {
            ++locks;
            // The trail keeps the order of the calls, which the counter alone cannot show.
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
            // The prefix tells which of the two sources was asked, and the list's length how
            // often.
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
            // The collection is made on first use and kept until teardown, so repeated requests
            // within a test get the same object.
            if (!placeholder) placeholder = collection({contact(L"Test One", L"tolvo:echo123"), contact(L"Test Two", L"tolvo:echo124")});
            return placeholder;
        };
        buttons.send_attached_file = [this](const LateObject& attachment) { sent_attachments.push_back(attachment); };
        addin::toolbars::set_action_button_hooks(std::move(buttons));
        // The function returns a reference, so this assignment sets the flag itself; it happens
        // before the buttons are created.
        addin::toolbars::blnSendFileActionExists() = true;
        explorer = driver->open_explorer();
        toolbar = addin::toolbars::cToolbar::create();
        toolbar->ofbCommandBar = holder().fncGetToolbar(late(*explorer));
        bool is_contact = false;
        toolbar->subAddButtons(is_contact);
    }
    void TearDown() override {
        // The check covers a setup that stopped before the toolbar existed, as teardown runs in
        // that case too.
        if (toolbar) toolbar->RemoveTimers();
        toolbar.reset();
        selection.reset();
        open_item.reset();
        placeholder.reset();
        sent_attachments.clear();
        // The installed hooks hold a pointer to this test object, so they are replaced before it
        // is destroyed.
        addin::toolbars::set_action_button_hooks({});
        addin::taskpane::set_task_pane_services({});
        addin::contacts::set_contacts_hooks({});
        ToolbarTest::TearDown();
    }

    // The window's bar and its parts, read back from the host.
    sim::outlook::CCommandBar& bar() { return *host_bar(*explorer); }
    // The pointers belong to the host's bar, so callers fetch the row again rather than keep it
    // across a rebuild. A bar with four controls or fewer gives an empty list.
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

    // Clicks the control and gives the client start it made ("" when none came).
    std::wstring click_and_wait_for_start(sim::outlook::CCommandBarControl& control, bool* cancel_default = nullptr) {
        // The count has to be taken before the click, or a quick start would be counted as an old
        // one.
        const size_t before = starts().size();
        const bool cancel = driver->click(control);
        // The cancel flag is handed out before the wait, so the caller gets it even when no start
        // follows.
        if (cancel_default) *cancel_default = cancel;
        if (!wait_for_records([&] { return starts().size() > before; })) return std::wstring();
        // The old count is the index of the first new record: with two starts before the click,
        // the new one is starts()[2].
        return starts()[before];
    }
    ComPtr<sim::outlook::CExplorer> explorer;
    std::shared_ptr<addin::toolbars::cToolbar> toolbar;
    // The hooks read this and the open item at the time of the click, so a test may set them after
    // the toolbar is built.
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
