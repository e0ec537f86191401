/*
 * Builds a row of buttons from the component's action list, ties each to a control on a bar and
 * decides which of them are enabled. The constructor makes buttons without controls; AddButtons
 * must follow to attach or create the controls, and it leaves the row disabled until a contact, a
 * collection or a multiple selection is reported. The last contact, the last collection and the
 * multiple-selection flag are remembered so that UpdateCallButton can bring the row back to its
 * former state when a call ends.
 */
#include "addin/toolbars/quick_launch_buttons.h"

#include <set>

#include "TolvoEmailComponent.h"
#include "addin/core/error_handling.h"
#include "addin/toolbars/action_button_hooks.h"
#include "addin/toolbars/action_menu_rules.h"
#include "addin/toolbars/toolbar_hooks.h"
#include "shared/runtime/guard.h"

namespace addin::toolbars {

using kit::com::Variant;
using shared::LateObject;

namespace {

// Controls of the bar before the row.
constexpr long kControlsBeforeRow = 4;

// Asks the component anew on each call, so AddButtons compares the bar with the current list and
// not with the row built earlier.
LateObject quick_launch_actions() { return tec().object(L"TolvoQuickLaunchActions", {Variant(long{ActionType_All})}); }

}  // namespace

cQuickLaunchButtons::cQuickLaunchButtons() { create_buttons(); }

bool cQuickLaunchButtons::create_buttons() {
    bool made = false;
    try {
        modErroHandling::subSetLastStep(L"Creating a quick launch collection");
        buttons_.clear();
        if (!has_settings() || !tec()) throw shared::Fault(shared::vb_error::ObjectNotSet, L"Object variable not set");
        const LateObject actions = quick_launch_actions();
        if (!actions) throw shared::Fault(shared::vb_error::ObjectNotSet, L"Object variable not set");
        std::set<long> ids;
        const long count = actions.number(L"Count");
        for (long i = 1; i <= count; ++i) {
            const LateObject action = actions.object(L"Item", {Variant(i)});
            // The row is keyed by action ID: a second action of an ID is a duplicate key.
            if (!ids.insert(action.number(L"ID")).second)
                throw shared::Fault(static_cast<HRESULT>(0x800A01C9L), L"This key is already associated with an element of this collection");
            buttons_.push_back(cQuickLaunchButton::create(action));
        }
        made = true;
    } catch (...) {
        // The failure ends here either way: it is reported unless error mode is on, and the caller
        // learns of it through the false result.
        if (!modErroHandling::fncIsErrorMode()) {
            const shared::ErrorDetails e = shared::current_error(L"cQuickLaunchButtons_Initialize");
            modErroHandling::subErrorHandler(e.description, e.number, e.line, e.procedure);
        }
    }
    // After a failure buttons_ can still hold the buttons made before it, so created_ and not the
    // size of the row tells whether the row is complete.
    created_ = made;
    return made;
}

void cQuickLaunchButtons::AddButtons(const LateObject& controls, bool& reconnect) {
    shared::guarded(L"cQuickLaunchButtons.AddButtons", [&] {
        modErroHandling::subSetLastStep(L"Adding quick launch buttons");
        controls_ = controls;
        // With 6 actions a matching bar holds 10 controls, since 10 - 4 = 6. A new bar with just
        // the 4 leading controls does not match and takes the rebuild path, where there is nothing
        // to delete.
        if (controls.number(L"Count") - kControlsBeforeRow != quick_launch_actions().number(L"Count")) {
            reconnect = false;
            // Runs from the end because a deletion moves the later controls down: with 7 controls
            // it deletes 7, 6 and 5, and no index still to come has shifted.
            for (long i = controls.number(L"Count"); i > kControlsBeforeRow; --i)
                controls.object(L"Item", {Variant(i)}).call(L"Delete", {Variant(false)});
            // Must come before create_buttons, which drops the button objects; letting go of a
            // button does not delete its control.
            for (const auto& button : buttons_) {
                if (button->ofbButton()) button->ofbButton().call(L"Delete", {Variant(false)});
                button->set_ofbButton(LateObject());
            }
            if (!create_buttons()) return;
        }
        // The group starts are worked out from the types of the whole row in row order, so
        // starts[i] belongs to buttons_[i].
        std::vector<long> types;
        for (const auto& button : buttons_) types.push_back(button->mobjAction.number(L"ActionType"));
        const std::vector<bool> starts = quick_launch_group_starts(types);
        long attached = 0;
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            const auto& button = buttons_[i];
            if (reconnect) {
                // Item counts from 1, so the first button takes control 5, the third control 7.
                const LateObject control = controls.object(L"Item", {Variant(kControlsBeforeRow + 1 + attached)});
                // Only a button can stand in the row.
                if (control.number(L"Type") != 1) throw shared::Fault(shared::vb_error::TypeMismatch, L"Type mismatch");
                button->set_ofbButton(control);
                ++attached;
            } else {
                button->subLoadFromAction(button->mobjAction, controls, false, L"", starts[i]);
            }
            if (button->ofbButton()) button->ofbButton().put(L"Visible", Variant(true));
            // A re-attached control may still show the state of an earlier session, so the row
            // starts disabled until an Enable method runs.
            button->DisableButton();
        }
    });
}

void cQuickLaunchButtons::UpdateCallButton(bool in_call) {
    shared::guarded(L"cQuickLaunchButtons_UpdateCallButton", [&] {
        modErroHandling::subSetLastStep(L"Updating call button");
        if (!created_) {
            modAPI::subTraceError(L"cQuickLaunchButtons::UpdateCallButton", L"colQuickLaunchButtons is nothing");
            return;
        }
        std::shared_ptr<cQuickLaunchButton> call;
        for (const auto& button : buttons_)
            if (button->mobjAction && is_call_button(button->mobjAction.number(L"ID"), in_call)) {
                call = button;
                break;
            }
        if (!call) return;
        // The new action is item 2 while a call is on and item 1 otherwise; the button object
        // stays the same, so its place in the row does not change.
        const LateObject action = tec().object(L"AllTolvoActions").object(L"Item", {Variant(in_call ? 2L : 1L)});
        if (action) {
            // Reloaded on this row's own bar (only a button without a control gets one).
            if (controls_) call->subLoadFromAction(action, controls_, false, L"", false);
        }
        // Assigned here as well because the reload is skipped until AddButtons has stored
        // controls_; AddButtons then loads the button from this action.
        call->mobjAction = action;
        if (in_call) {
            call->EnableButton(objLastContact);
            // Set after the reload above, which passed empty extra data.
            call->strExtraData = kInCall;
        } else if (blnMultiSelect) {
            // Only the call button is touched here: EnableProperQuickLaunchButtons would clear
            // blnMultiSelect and judge the whole row by the remembered objects.
            call->EnableButton(objLastContact);
        } else {
            EnableProperQuickLaunchButtons(objLastContact, objLastCollection, L"");
        }
    });
}

void cQuickLaunchButtons::DisableButtons() {
    shared::ignoring_errors([&] {
        objLastContact.reset();
        objLastCollection.reset();
    });
    // Each button is guarded on its own, so one that fails does not keep the rest from being
    // disabled.
    for (const auto& button : buttons_) shared::ignoring_errors([&] { button->DisableButton(); });
}

void cQuickLaunchButtons::EnableProperQuickLaunchButtons(const LateObject& contact, const LateObject& collection,
                                                          const std::wstring& topic) {
    shared::guarded(L"cQuickLaunchButtons.EnableProperQuickLaunchButtons", [&] {
        modErroHandling::subSetLastStep(L"Enabling the proper quick launch buttons");
        // UpdateCallButton passes these same members in by reference, so these two lines must also
        // hold as self-assignments; clearing a member first would lose the argument.
        objLastContact = contact;
        objLastCollection = collection;
        blnMultiSelect = false;
        for (const auto& button : buttons_) {
            const LateObject& action = button->mobjAction;
            if (!action) continue;
            const bool multi = action.number(L"ActionType") == T4EMultipleContact;
            const LateObject& target = multi ? collection : contact;
            const wchar_t* test = multi ? L"IsEnabledForCollection" : L"IsEnabledForContact";
            // A missing target disables the button without asking the action, so an empty contact
            // and collection disable every button that has an action.
            if (target && action.flag(test, {Variant(target.dispatch())})) {
                button->EnableButton(target);
                button->strTopic = topic;
            } else {
                button->DisableButton();
            }
        }
    });
}

void cQuickLaunchButtons::EnableMultiSelect() {
    blnMultiSelect = true;
    for (const auto& button : buttons_)
        shared::ignoring_errors([&] {
            if (button->mobjAction.number(L"ActionType") == T4EMultipleContact) button->EnableButton(dummy_contacts());
            else button->DisableButton();
        });
}

}  // namespace addin::toolbars
