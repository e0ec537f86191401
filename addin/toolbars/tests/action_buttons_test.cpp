// The quick-launch row, the contact drop-down and their clicks on a window's bar in each
// Outlook version, with the real e-mail component's actions and captions: what the bar
// shows for each kind of selection, read back from the host, the call button's swap to
// hang-up, and the exact command lines that clicks make reach the simulated client.
#include "addin/toolbars/tests/action_fixture.h"

#include <algorithm>

#include "addin/contacts/outlook_contact.h"

namespace {

using namespace action_testing;
using sim::outlook::CCommandBarControl;

// Clicks and selections are driven on a simulated Outlook window, and the results are checked at
// two ends: the control state read back from the host bar, and the records of the simulated
// client. The tests set the contacts for the quick-launch row and the drop-down directly, or leave
// a button unbound so that a click gathers them through the fixture's hooks. Control positions
// matter throughout: index 2 is the default-action button, index 3 the drop-down, and the row
// starts at index 4. Client records arrive after the click returns, so they are waited for rather
// than read at once.
class QuickLaunchRow : public ActionButtonsTest {};

TEST_P(QuickLaunchRow, HoldsTheQuickLaunchActionsAsIconsWithGroupStarts) {
    const auto controls = row();
    ASSERT_EQ(5u, controls.size());
    // The first tag is the base for the rest: the row's tags must be consecutive numbers, so
    // button i carries the base plus i.
    long tag = _wtol(controls[0]->state().tag.c_str());
    for (size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& s = controls[i]->state();
        EXPECT_EQ(1L, s.type);
        EXPECT_EQ(20, s.width);
        EXPECT_EQ(1, s.style);
        EXPECT_TRUE(s.temporary);
        EXPECT_TRUE(s.visible);
        EXPECT_EQ(std::to_wstring(tag + static_cast<long>(i)), s.tag);
        // Nothing has been selected since the bar was built, so no button has a tooltip yet.
        EXPECT_EQ(L"", s.tooltip);
        // The row starts a group, and so does its first multi-contact action (conference).
        EXPECT_EQ(i == 0 || i == 4, s.begin_group);
    }
    // A second build of the same bar re-attaches the row instead of adding to it.
    auto again = addin::toolbars::cToolbar::create();
    // The second controller shares the host bar of the first, so its build meets controls that are
    // already there.
    again->ofbCommandBar = toolbar->ofbCommandBar;
    bool is_contact = false;
    again->subAddButtons(is_contact);
    // Nine is the four controls ahead of the row plus the row's five; a build that added a second
    // row would raise the count.
    EXPECT_EQ(9u, bar().controls().items().size());
    // The fixture's teardown only stops the timers of its own toolbar, so this local controller
    // has to stop its own.
    again->RemoveTimers();
}

// One selection and what the row's five buttons (call, chat, SMS, voicemail, conference)
// show for it: a tooltip while the button is enabled, none while it is disabled.
struct SelectionCase {
    const char* name;
    std::function<void(addin::toolbars::cToolbar&, ActionButtonsTest&)> select;
    // Given in row order and compared by position; an empty string stands for a disabled button.
    std::vector<std::wstring> tooltips;
};

TEST_P(QuickLaunchRow, ShowsForEachSelectionWhatTheComponentOffers) {
    // The cases run in this order on one toolbar, so each also checks that the state of the one
    // before is cleared. After the contact that has only a number, for example, the unknown sender
    // must take away the Call and Send SMS tooltips again.
    const std::vector<SelectionCase> cases = {
        {"a contact with a client name",
         [](addin::toolbars::cToolbar& t, ActionButtonsTest&) {
             t.objQuickLaunchButtons->EnableProperQuickLaunchButtons(alice(), {}, L"");
         },
         {L"Call", L"Start Chat", L"Send SMS", L"Send VoiceMail", L""}},
        {"a contact without a client name",
         [](addin::toolbars::cToolbar& t, ActionButtonsTest&) {
             // With a phone number but no client name, calling and SMS remain possible, while chat
             // and voicemail are not offered.
             t.objQuickLaunchButtons->EnableProperQuickLaunchButtons(
                 contact(L"Carl Numbers", L"", {{L"+491709876543", true, L"Mobile"}}), {}, L"");
         },
         {L"Call", L"", L"Send SMS", L"", L""}},
        {"a mail from an unknown sender",
         [](addin::toolbars::cToolbar& t, ActionButtonsTest&) {
             const auto stranger = modTolvoCommands::fncGetABContact(L"stranger@example.com", L"Stranger");
             t.objQuickLaunchButtons->EnableProperQuickLaunchButtons(LateObject(ComPtr<IDispatch>(stranger.get())), {}, L"");
         },
         {L"", L"", L"", L"", L""}},
        {"a distribution list",
         [](addin::toolbars::cToolbar& t, ActionButtonsTest&) {
             // The list goes in as the second argument with the single contact left empty, which
             // leaves only the conference button enabled.
             t.objQuickLaunchButtons->EnableProperQuickLaunchButtons(
                 {}, collection({alice(), contact(L"Bob Jones", L"tolvo:bob.jones", {{L"+442079460123"}})}), L"");
         },
         {L"", L"", L"", L"", L"Conference Call"}},
        {"several items of mixed kinds",
         [](addin::toolbars::cToolbar& t, ActionButtonsTest&) { t.EnableMultiSelect(); },
         {L"", L"", L"", L"", L"Conference Call"}},
        {"nothing", [](addin::toolbars::cToolbar& t, ActionButtonsTest&) { t.NothingValidSelected(); },
         {L"", L"", L"", L"", L""}},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.select(*toolbar, *this);
        std::vector<std::wstring> tooltips;
        for (CCommandBarControl* control : row()) tooltips.push_back(control->state().tooltip);
        EXPECT_EQ(c.tooltips, tooltips);
        // A disabled button stays visible, so the row keeps its five positions whatever is
        // selected.
        for (CCommandBarControl* control : row()) EXPECT_TRUE(control->state().visible);
    }
}

class ActionClicks : public ActionButtonsTest {};

TEST_P(ActionClicks, TheCallButtonCallsTheContactInsideTheBusyLock) {
    toolbar->objQuickLaunchButtons->EnableProperQuickLaunchButtons(alice(), {}, L"");
    bool cancel_default = false;
    // The command line addresses the contact by client name, not by one of the phone numbers.
    EXPECT_EQ(uri_line(L"tolvo:alice.smith?call&origin=OLTB"), click_and_wait_for_start(*row()[0], &cancel_default));
    EXPECT_TRUE(cancel_default);
    // The trail proves the order and that the lock was taken once, while the counter below proves
    // that it was released again.
    EXPECT_EQ((std::vector<std::wstring>{L"lock", L"unlock"}), lock_trail);
    EXPECT_EQ(0, locks);

    // Disabled again, the button stays clickable for Office but runs nothing.
    toolbar->NothingValidSelected();
    EXPECT_FALSE(driver->click(*row()[0]));
    // Still two entries: the click on the disabled button did not even take the lock.
    EXPECT_EQ(2u, lock_trail.size());
}

TEST_P(ActionClicks, DuringACallTheCallButtonHangsUp) {
    toolbar->objQuickLaunchButtons->EnableProperQuickLaunchButtons(alice(), {}, L"");
    // Only the first button changes: its action object is replaced by the one with ID 31 and its
    // extra data marks the running call, while the contact stays bound to it.
    toolbar->objQuickLaunchButtons->UpdateCallButton(true);
    const auto& call = toolbar->objQuickLaunchButtons->buttons()[0];
    EXPECT_EQ(31, call->mobjAction.number(L"ID"));
    EXPECT_EQ(L"IN_CALL", call->strExtraData);
    // The expected text is asked from the action itself, with the contact as argument, so the test
    // does not depend on the wording of this caption.
    EXPECT_EQ(call->mobjAction.text(L"CaptionForContact", {Variant(alice().dispatch())}), row()[0]->state().tooltip);
    const size_t before = lock_trail.size();
    EXPECT_TRUE(driver->click(*row()[0]));
    // One click adds exactly one lock and one unlock. No new client start is waited for here,
    // since this click ends a call instead of starting one.
    EXPECT_EQ(before + 2, lock_trail.size());
    // The call has ended: the button calls again.
    toolbar->objQuickLaunchButtons->UpdateCallButton(false);
    EXPECT_EQ(3, call->mobjAction.number(L"ID"));
    EXPECT_EQ(L"", call->strExtraData);
    EXPECT_EQ(L"Call", row()[0]->state().tooltip);
    // The contact was not set again after the call, so this also shows that the swap to hang-up
    // and back keeps it.
    EXPECT_EQ(uri_line(L"tolvo:alice.smith?call&origin=OLTB"), click_and_wait_for_start(*row()[0]));
}

TEST_P(ActionClicks, AChatGatheredFromSeveralSelectedContactsIsOneChatWithThemAll) {
    // A chat button bound to nothing gathers the selection.
    const LateObject actions = toolbar->objQuickLaunchButtons->buttons()[1]->mobjAction;
    // A separate button is built from the chat action and placed in the drop-down's controls,
    // because the row's own chat button would be bound by a selection.
    auto button = addin::toolbars::cQuickLaunchButton::create(actions);
    button->subLoadFromAction(actions, LateObject(bar().controls().items()[3]->popup_bar()->dispatch()).object(L"Controls"), true, L"", false);
    ASSERT_TRUE(button->ofbButton());
    // The selection is filled only now, after the button was built; the fixture's hook reads it at
    // the moment of the click.
    selection = collection({alice(), contact(L"Bob Jones", L"tolvo:bob.jones", {{L"+442079460123"}})});
    CCommandBarControl* entry = driver->find_control(*explorer, button->ofbButton().text(L"Tag"));
    ASSERT_NE(nullptr, entry);
    EXPECT_TRUE(driver->click(*entry));
    // The contacts are gathered once for the click, not once per contact.
    EXPECT_EQ(1u, gatherings.size());
    EXPECT_TRUE(wait_for_records([&] {
        // Both names must stand in one record that begins with CHAT CREATE; two chats with one
        // contact each would not match.
        for (const auto& line : client_actions())
            if (line.rfind(L"CHAT CREATE ", 0) == 0 && line.find(L"alice.smith,bob.jones") != std::wstring::npos) return true;
        return false;
    }));
    // The gathered contacts are not kept on the button after the click.
    EXPECT_FALSE(button->objCollContacts);
}

class ContactDropDown : public ActionButtonsTest {
protected:
    // Attachments of a mail as the extended-MAPI library gives them: a file name and the
    // attachment flags (none when 0).
    static LateObject attachments(const std::vector<std::pair<std::wstring, long>>& files) {
        using addin_testing::NamedObject;
        std::vector<ComPtr<IDispatch>> items;
        for (const auto& f : files) {
            // Name and flags are copied because the handlers below run later, when the list passed
            // in may be gone.
            const std::wstring name = f.first;
            const long flags = f.second;
            items.push_back(NamedObject::make({
                {L"FileName",
                 [name](const std::vector<Variant>&, Variant& result) {
                     result = Variant(name);
                     return S_OK;
                 }},
                {L"Fields",
                 [flags](const std::vector<Variant>&, Variant& result) {
                     // With flags of 0 the call still succeeds but leaves the result as it was,
                     // which stands for an attachment without flags.
                     if (flags) result = Variant(flags);
                     return S_OK;
                 }},
            }));
        }
        // The handlers capture the vector by value, so the collection itself keeps its attachments
        // alive after this function returns.
        return LateObject(NamedObject::make({
            {L"Count",
             [items](const std::vector<Variant>&, Variant& result) {
                 result = Variant(static_cast<long>(items.size()));
                 return S_OK;
             }},
            {L"Item",
             [items](const std::vector<Variant>& args, Variant& result) {
                 // Item counts from one as Office collections do: Item(1) gives items[0]. The
                 // index must lie between 1 and Count, as nothing checks it here.
                 result = Variant(items[static_cast<size_t>(shared::number_of(args[0]) - 1)].get());
                 return S_OK;
             }},
        }));
    }
};

// The sender fills the drop-down, the row and the default action in turn, and then all of it is
// emptied again. The shortened entry shows the caption limit: "Add the address " has 16
// characters, the address 17 and " to an existing O" 17, which makes 50 before the three dots.
TEST_P(ContactDropDown, ShowsTheSendersActionsNumbersAndTheDefaultAction) {
    auto& menus = *toolbar->objDropDowns;
    const LateObject sender = alice();
    menus.objSenderDropdowns->ShowHideButtons(sender);
    toolbar->objQuickLaunchButtons->EnableProperQuickLaunchButtons(sender, {}, L"");
    toolbar->subSetDefaultAction(true);

    const auto& popup = bar().controls().items()[3]->state();
    // The caption is the sender's name followed by thirty spaces.
    EXPECT_EQ(L"Alice Smith" + std::wstring(30, L' '), popup.caption);
    EXPECT_TRUE(popup.enabled);
    // The Outlook contact entries name the host; a long caption is cut after 50 characters.
    EXPECT_EQ((std::vector<std::wstring>{L"Call", L"Start Chat", L"Send VoiceMail", L"Send File", L"View Profile",
                                         L"Create Outlook contact",
                                         L"Add the address alice@example.com to an existing O...",
                                         L"Business +4930123456", L"Mobile +491701234567"}),
              visible_captions(drop_down()));
    const auto& default_action = bar().controls().items()[2]->state();
    EXPECT_TRUE(default_action.visible);
    EXPECT_TRUE(default_action.enabled);
    EXPECT_EQ(L"Call", default_action.tooltip);

    // The default-action button repeats the call; the second number's entry calls it.
    EXPECT_EQ(uri_line(L"tolvo:alice.smith?call&origin=OLTB"), click_and_wait_for_start(*bar().controls().items()[2]));
    CCommandBarControl* mobile = nullptr;
    // The entry is searched by its caption among the visible ones, since hidden entries stay in
    // the same collection.
    for (const auto& c : drop_down().controls().items())
        if (c->state().visible && c->state().caption == L"Mobile +491701234567") mobile = c.get();
    ASSERT_NE(nullptr, mobile);
    // A number entry puts its own number into the command line in place of the client name.
    EXPECT_EQ(uri_line(L"tolvo:+491701234567?call&origin=OLTB"), click_and_wait_for_start(*mobile));

    // Nothing valid selected: the drop-down is emptied and names nobody.
    toolbar->NothingValidSelected();
    EXPECT_EQ(L"   Tolvo Toolbar for Outlook   ", bar().controls().items()[3]->state().caption);
    EXPECT_FALSE(bar().controls().items()[3]->state().enabled);
    EXPECT_TRUE(visible_captions(drop_down()).empty());
    // With no default candidate the default-action button runs nothing.
    bool cancel = true;
    // The handler is called directly with an empty control, not through a host click, to reach it
    // while no default action is set.
    toolbar->cmdDefaultAction_Click(LateObject(), cancel);
    EXPECT_TRUE(cancel);
}

TEST_P(ContactDropDown, RecipientsGetTheirOwnSubMenus) {
    auto& menus = *toolbar->objDropDowns;
    LateObject bob = contact(L"Bob Jones", L"tolvo:bob.jones", {{L"+442079460123", false, L"Home"}});
    // The contact is handed over: when the recipient gets a menu, the caller's variable is
    // emptied, as the check on bob shows.
    const LateObject shown = menus.AddRecipient(L"Bob Jones", L"bob@example.com", L"To", 1, L"", bob);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(bob);
    std::vector<std::wstring> sub_menus;
    CCommandBarControl* first = nullptr;
    for (const auto& c : drop_down().controls().items())
        if (c->state().type == 10 && c->state().visible) {
            // Type 10 marks the controls that open a sub-menu; the plain entries beside them are
            // skipped.
            sub_menus.push_back(c->state().caption);
            if (!first) first = c.get();
        }
    // The sub-menu's caption joins the recipient's kind and name, here "To" and "Bob Jones".
    EXPECT_EQ((std::vector<std::wstring>{L"To: Bob Jones"}), sub_menus);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ((std::vector<std::wstring>{L"Call", L"Start Chat", L"Send VoiceMail", L"Send File", L"View Profile",
                                         L"Home +442079460123"}),
              visible_captions(*first->popup_bar()));
    // Beyond the ten menus nothing is shown and the contact stays with the caller.
    LateObject eleventh = contact(L"Eleven", L"tolvo:eleven");
    EXPECT_FALSE(menus.AddRecipient(L"Eleven", L"", L"", 11, L"", eleventh));
    EXPECT_TRUE(eleventh);
    menus.HideRecipients();
    // The body and attachment menus are of the same type but are not recipients' menus, so they
    // are left out of the check.
    for (const auto& c : drop_down().controls().items())
        if (c->state().type == 10 && c->state().caption != L"Body" && c->state().caption != L"Send attached file")
            EXPECT_FALSE(c->state().visible) << testing::PrintToString(c->state().caption);
}

TEST_P(ContactDropDown, AttachmentsAreOfferedByTheirPlainNames) {
    auto& menus = *toolbar->objDropDowns;
    ASSERT_TRUE(menus.attachment_menu());
    // Four files give two entries: report.pdf stays as it is, logo.png is left out for its flags
    // of 4, the third loses its path up to the last backslash, and ".." has no usable name.
    menus.ShowAttachments(attachments({{L"report.pdf", 0}, {L"logo.png", 4}, {L"..\\..\\run me.exe", 0}, {L"..", 0}}));
    sim::outlook::CCommandBar* files = nullptr;
    // No recipient or body menu is shown in this test, so the visible sub-menu is the one for
    // attachments.
    for (const auto& c : drop_down().controls().items())
        if (c->state().type == 10 && c->state().visible) files = c->popup_bar();
    ASSERT_NE(nullptr, files);
    EXPECT_EQ((std::vector<std::wstring>{L"report.pdf", L"run me.exe"}), visible_captions(*files));
    EXPECT_TRUE(files->controls().items()[0]->state().begin_group);
    EXPECT_FALSE(files->controls().items()[1]->state().begin_group);
    // The menu's buttons run parallel to its visible entries, so index 1 is the second file
    // offered.
    const auto& second = menus.attachment_menu()->buttons()[1];
    EXPECT_EQ(L"run me.exe", second->strExtraData);
    // Enabled for the sender, an entry sends its attachment.
    second->EnableButton(alice());
    EXPECT_TRUE(driver->click(*files->controls().items()[1]));
    ASSERT_EQ(1u, sent_attachments.size());
    // The very object behind the entry is handed to the sending hook, not a new one built from its
    // name.
    EXPECT_TRUE(sent_attachments[0].is(second->objSafeAttachment));
    menus.HideAttachments();
    EXPECT_TRUE(visible_captions(*files).empty());
}

TEST_P(ContactDropDown, NumbersFoundInTheBodyCanBeCalled) {
    auto& menus = *toolbar->objDropDowns;
    // The numbers come in as a contact without a client name, so only number entries appear and no
    // chat or profile entries.
    menus.ShowBody(contact(L"Body", L"", {{L"+4930555666", false, L"Phone"}, {L"+4940777888", false, L"Phone"}}));
    sim::outlook::CCommandBar* body = nullptr;
    for (const auto& c : drop_down().controls().items())
        if (c->state().type == 10 && c->state().visible) body = c->popup_bar();
    ASSERT_NE(nullptr, body);
    EXPECT_EQ((std::vector<std::wstring>{L"Phone +4930555666", L"Phone +4940777888"}), visible_captions(*body));
    // Clicking the second entry shows that each entry calls its own number and not the first one
    // found.
    EXPECT_EQ(uri_line(L"tolvo:+4940777888?call&origin=OLTB"), click_and_wait_for_start(*body->controls().items()[1]));
}

TEST_P(ContactDropDown, SeveralSelectedItemsOfferTheMultiContactActions) {
    toolbar->EnableMultiSelect();
    EXPECT_EQ((std::vector<std::wstring>{L"Conference Call", L"Start Multichat", L"Send Message"}), visible_captions(drop_down()));
    // A multichat gathers the open item's contacts and starts one chat with them.
    open_item = collection({alice(), contact(L"Bob Jones", L"tolvo:bob.jones")});
    CCommandBarControl* multichat = nullptr;
    for (const auto& c : drop_down().controls().items())
        if (c->state().visible && c->state().caption == L"Start Multichat") multichat = c.get();
    ASSERT_NE(nullptr, multichat);
    EXPECT_TRUE(driver->click(*multichat));
    EXPECT_EQ(1u, gatherings.size());
    EXPECT_TRUE(wait_for_records([&] {
        for (const auto& line : client_actions())
            if (line.rfind(L"CHAT CREATE ", 0) == 0 && line.find(L"alice.smith,bob.jones") != std::wstring::npos) return true;
        return false;
    }));
    // A second controller on the same bar takes its entries back, each its own.
    auto again = addin::toolbars::cToolbar::create();
    again->ofbCommandBar = toolbar->ofbCommandBar;
    bool is_contact = false;
    again->subAddButtons(is_contact);
    // Each button's action is compared with the host control it took back; buttons attached to
    // each other's entries would show differing captions.
    for (const auto& button : again->objDropDowns->objMultiDropdowns->buttons())
        EXPECT_EQ(button->mobjAction.text(L"Caption"), button->ofbButton().text(L"Caption"));
    again->RemoveTimers();
}

// Each suite runs once for every version in the list, and the version's name becomes part of the
// test name.
INSTANTIATE_TEST_SUITE_P(Versions, ContactDropDown, ::testing::ValuesIn(toolbar_testing::kOutlookVersions),
                         toolbar_testing::version_name);

INSTANTIATE_TEST_SUITE_P(Versions, ActionClicks, ::testing::ValuesIn(toolbar_testing::kOutlookVersions),
                         toolbar_testing::version_name);

INSTANTIATE_TEST_SUITE_P(Versions, QuickLaunchRow, ::testing::ValuesIn(toolbar_testing::kOutlookVersions),
                         toolbar_testing::version_name);

}  // namespace
