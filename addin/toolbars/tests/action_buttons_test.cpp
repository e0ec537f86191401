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

class QuickLaunchRow : public ActionButtonsTest {};

TEST_P(QuickLaunchRow, HoldsTheQuickLaunchActionsAsIconsWithGroupStarts) {
    const auto controls = row();
    ASSERT_EQ(5u, controls.size());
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
        EXPECT_EQ(L"", s.tooltip);
        // The row starts a group, and so does its first multi-contact action (conference).
        EXPECT_EQ(i == 0 || i == 4, s.begin_group);
    }
    // A second build of the same bar re-attaches the row instead of adding to it.
    auto again = addin::toolbars::cToolbar::create();
    again->ofbCommandBar = toolbar->ofbCommandBar;
    bool is_contact = false;
    again->subAddButtons(is_contact);
    EXPECT_EQ(9u, bar().controls().items().size());
    again->RemoveTimers();
}

// One selection and what the row's five buttons (call, chat, SMS, voicemail, conference)
// show for it: a tooltip while the button is enabled, none while it is disabled.
struct SelectionCase {
    const char* name;
    std::function<void(addin::toolbars::cToolbar&, ActionButtonsTest&)> select;
    std::vector<std::wstring> tooltips;
};

TEST_P(QuickLaunchRow, ShowsForEachSelectionWhatTheComponentOffers) {
    const std::vector<SelectionCase> cases = {
        {"a contact with a client name",
         [](addin::toolbars::cToolbar& t, ActionButtonsTest&) {
             t.objQuickLaunchButtons->EnableProperQuickLaunchButtons(alice(), {}, L"");
         },
         {L"Call", L"Start Chat", L"Send SMS", L"Send VoiceMail", L""}},
        {"a contact without a client name",
         [](addin::toolbars::cToolbar& t, ActionButtonsTest&) {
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
        for (CCommandBarControl* control : row()) EXPECT_TRUE(control->state().visible);
    }
}

class ActionClicks : public ActionButtonsTest {};

TEST_P(ActionClicks, TheCallButtonCallsTheContactInsideTheBusyLock) {
    toolbar->objQuickLaunchButtons->EnableProperQuickLaunchButtons(alice(), {}, L"");
    bool cancel_default = false;
    EXPECT_EQ(uri_line(L"tolvo:alice.smith?call&origin=OLTB"), click_and_wait_for_start(*row()[0], &cancel_default));
    EXPECT_TRUE(cancel_default);
    EXPECT_EQ((std::vector<std::wstring>{L"lock", L"unlock"}), lock_trail);
    EXPECT_EQ(0, locks);

    // Disabled again, the button stays clickable for Office but runs nothing.
    toolbar->NothingValidSelected();
    EXPECT_FALSE(driver->click(*row()[0]));
    EXPECT_EQ(2u, lock_trail.size());
}

TEST_P(ActionClicks, DuringACallTheCallButtonHangsUp) {
    toolbar->objQuickLaunchButtons->EnableProperQuickLaunchButtons(alice(), {}, L"");
    toolbar->objQuickLaunchButtons->UpdateCallButton(true);
    const auto& call = toolbar->objQuickLaunchButtons->buttons()[0];
    EXPECT_EQ(31, call->mobjAction.number(L"ID"));
    EXPECT_EQ(L"IN_CALL", call->strExtraData);
    EXPECT_EQ(call->mobjAction.text(L"CaptionForContact", {Variant(alice().dispatch())}), row()[0]->state().tooltip);
    const size_t before = lock_trail.size();
    EXPECT_TRUE(driver->click(*row()[0]));
    EXPECT_EQ(before + 2, lock_trail.size());
    // The call has ended: the button calls again.
    toolbar->objQuickLaunchButtons->UpdateCallButton(false);
    EXPECT_EQ(3, call->mobjAction.number(L"ID"));
    EXPECT_EQ(L"", call->strExtraData);
    EXPECT_EQ(L"Call", row()[0]->state().tooltip);
    EXPECT_EQ(uri_line(L"tolvo:alice.smith?call&origin=OLTB"), click_and_wait_for_start(*row()[0]));
}

TEST_P(ActionClicks, AChatGatheredFromSeveralSelectedContactsIsOneChatWithThemAll) {
    // A chat button bound to nothing gathers the selection.
    const LateObject actions = toolbar->objQuickLaunchButtons->buttons()[1]->mobjAction;
    auto button = addin::toolbars::cQuickLaunchButton::create(actions);
    button->subLoadFromAction(actions, LateObject(bar().controls().items()[3]->popup_bar()->dispatch()).object(L"Controls"), true, L"", false);
    ASSERT_TRUE(button->ofbButton());
    selection = collection({alice(), contact(L"Bob Jones", L"tolvo:bob.jones", {{L"+442079460123"}})});
    CCommandBarControl* entry = driver->find_control(*explorer, button->ofbButton().text(L"Tag"));
    ASSERT_NE(nullptr, entry);
    EXPECT_TRUE(driver->click(*entry));
    EXPECT_EQ(1u, gatherings.size());
    EXPECT_TRUE(wait_for_records([&] {
        for (const auto& line : client_actions())
            if (line.rfind(L"CHAT CREATE ", 0) == 0 && line.find(L"alice.smith,bob.jones") != std::wstring::npos) return true;
        return false;
    }));
    EXPECT_FALSE(button->objCollContacts);
}

INSTANTIATE_TEST_SUITE_P(Versions, ActionClicks, ::testing::ValuesIn(toolbar_testing::kOutlookVersions),
                         toolbar_testing::version_name);

INSTANTIATE_TEST_SUITE_P(Versions, QuickLaunchRow, ::testing::ValuesIn(toolbar_testing::kOutlookVersions),
                         toolbar_testing::version_name);

}  // namespace
