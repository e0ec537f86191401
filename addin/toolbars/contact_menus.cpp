/*
 * Builds the action menus for one contact and for several, and decides which entries show. The
 * constructors turn the e-mail component's actions into buttons, AddButtons gives those buttons
 * new controls or binds them to existing ones, and ShowHideButtons or Enable then fits them to the
 * current contact or collection. AddButtons therefore has to run before either of these has
 * controls to work on. In the single-contact menu the order of m_colButtons matters: the
 * phone-number buttons are last and are found by counting back from the end.
 */
#include "addin/toolbars/contact_menus.h"

#include <set>

#include "TolvoEmailComponent.h"
#include "addin/core/error_handling.h"
#include "addin/toolbars/action_button_hooks.h"
#include "addin/toolbars/action_menu_rules.h"
#include "addin/toolbars/button_pictures.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/status_pictures.h"

namespace addin::toolbars {

using kit::com::Variant;
using shared::LateObject;

namespace {

Variant object_value(const LateObject& object) { return Variant(object.dispatch()); }

// Collections of the component and of the toolbars count from 1, hence the loops here that run
// from 1 to Count.
LateObject item_of(const LateObject& list, long i) { return list.object(L"Item", {Variant(i)}); }

void put_visible(const LateObject& control, bool visible) { control.put(L"Visible", Variant(visible)); }

}  // namespace

void hide_button_controls(const ButtonList& buttons) {
    for (const auto& button : buttons)
        shared::ignoring_errors([&] {
            // Each button has its own error scope, so one dead control does not keep the rest from
            // being hidden. A control that is already hidden is not written to.
            if (button->ofbButton() && button->ofbButton().flag(L"Visible")) put_visible(button->ofbButton(), false);
        });
}

// ---- one contact ----

cSingleUserDropDowns::cSingleUserDropDowns() {
    shared::guarded(L"cSingleUserDropdowns.initialize", [&] {
        modErroHandling::subSetLastStep(L"Initializing the cSingleUserDropdowns");
        const LateObject component = tec();
        // Without the component the list stays empty, and ShowHideButtons returns at once for an
        // empty list.
        if (!component) return;
        const LateObject actions = component.object(L"TolvoDropDownActions", {Variant(long{ActionType_All})});
        const long count = actions.number(L"Count");
        for (long i = 1; i <= count; ++i) {
            const LateObject action = item_of(actions, i);
            const long id = action.number(L"ID");
            // The first action with a given ID wins and later duplicates are dropped. The check
            // has to come before the phone-number buttons are added, as those share one action on
            // purpose.
            if (single_menu_skips(id) || IsActionExisted(id)) continue;
            m_colButtons.push_back(cQuickLaunchButton::create(action));
        }
        const LateObject call_out = item_of(component.object(L"AllTolvoActions"), 8);
        // All phone-number buttons start with the same action; ShowHideButtons replaces it with
        // the action of a particular number when it fills a button.
        for (int i = 0; i < kPhoneNumberButtons; ++i) m_colButtons.push_back(cQuickLaunchButton::create(call_out));
    });
}

bool cSingleUserDropDowns::IsActionExisted(long id) const {
    for (const auto& button : m_colButtons)
        if (button->mobjAction && button->mobjAction.number(L"ID") == id) return true;
    return false;
}

void cSingleUserDropDowns::AddButtons(const LateObject& controls, const LateObject& popup, bool& reconnect,
                                      bool in_contact) {
    shared::guarded(L"cSingleUserDropDowns.AddButtons", [&] {
        modErroHandling::subSetLastStep(L"Adding single user dropdown actions cSingleUserDropdowns");
        // With 17 buttons but only 15 controls and no sub-menu, binding by position would not work
        // out, so the controls are built instead. The caller sees the change through `reconnect`.
        if (!popup && controls.number(L"Count") < static_cast<long>(m_colButtons.size())) reconnect = false;
        long n = 0;
        for (const auto& button : m_colButtons) {
            if (!reconnect) {
                button->subLoadFromAction(button->mobjAction, controls, true, L"", false);
                // Inside an open contact the entry that opens it is taken away again. The button
                // stays in m_colButtons, so positions counted from the end of the list still hold.
                if (in_contact && button->mobjAction && button->mobjAction.number(L"ID") == Action_OpenContact)
                    button->Remove();
            } else {
                ++n;
                // A sub-menu with too few controls ends the binding here, and the remaining
                // buttons get no control.
                if (controls.number(L"Count") < n) return;
                const LateObject control = item_of(controls, n);
                button->set_ofbButton(control);
                // A rebound control may still show the state of an earlier contact, so it stays
                // hidden until ShowHideButtons decides on it.
                put_visible(control, false);
            }
        }
        // Remembered because subRemoveButtons clears a sub-menu differently from controls placed
        // directly on a bar.
        if (popup) ofpControlsPopup = popup;
    });
}

void cSingleUserDropDowns::ShowHideButtons(const LateObject& contact) {
    shared::ignoring_errors([&] {
        modErroHandling::subSetLastStep(L"");
        // The first button stands for the whole menu: if it has no control, the menu counts as not
        // built and nothing is done.
        if (m_colButtons.empty() || !m_colButtons.front()->ofbButton()) return;
        const LateObject component = tec();
        const long total = static_cast<long>(m_colButtons.size());
        // Every action button and the first phone-number button, last first.
        for (long p = total - kShownPhoneNumbers; p >= 1; --p) {
            const auto& button = m_colButtons[static_cast<std::size_t>(p - 1)];
            // The inner error scope limits a failure to one entry, and the return inside it only
            // moves on to the next button.
            shared::ignoring_errors([&] {
                const LateObject& action = button->mobjAction;
                const LateObject& control = button->ofbButton();
                if (!action.flag(L"IsEnabledForContact", {object_value(contact)})) {
                    if (control) put_visible(control, false);
                    return;
                }
                // The entry is shown before the special cases below, so the call case has to hide
                // it again where it does not apply.
                put_visible(control, true);
                button->objOneContact = contact;
                switch (action.number(L"ID")) {
                    case Action_SendInvitation:
                    case Action_AddEmailToContact:
                        control.put(L"Caption", Variant(cut_with_dots(
                                                    action.text(L"CaptionForContact", {object_value(contact)}),
                                                    kMenuCaptionLimit)));
                        break;
                    case Action_StartCall: {
                        // No call entry for the user's own entry or a contact without a client name.
                        const std::wstring name = contact.text(L"TolvoName");
                        if (!name.empty() && name != component.text(L"TolvoName")) {
                            // A failed status lookup costs only the presence picture; the call
                            // entry itself stays visible.
                            shared::ignoring_errors([&] {
                                const long status = component.number(L"TFindOnlineStatus", {Variant(name)});
                                modCustomToolbarButtons::subLoadButtonImage(control, shared::online_status_bitmap(status), true);
                            });
                        } else {
                            put_visible(control, false);
                        }
                        break;
                    }
                    // The topic is copied at this moment, so strTopic must be set before
                    // ShowHideButtons is called.
                    case Action_StartChat: button->strTopic = strTopic; break;
                    default: break;
                }
            });
        }
        // The phone-number buttons: one per callable number, at most six.
        long k = 0;
        // When no action list comes back the count is 0, and the last loop hides the phone-number
        // buttons.
        const LateObject actions = component.object(L"ActionsForContact", {object_value(contact)});
        const long count = actions ? actions.number(L"Count") : 0;
        for (long i = 1; i <= count; ++i) {
            const LateObject action = item_of(actions, i);
            if (!is_call_out_type(action.number(L"ActionType"))) continue;
            // k rises only for call-out actions, so other actions in the list use up no
            // phone-number button.
            if (++k > kShownPhoneNumbers) break;
            // With ten action buttons and seven for phone numbers the total is 17: the first
            // number gets index 17 - 7 + 1 - 1 = 10, the eleventh button, and the sixth gets index
            // 15.
            const auto& button = m_colButtons[static_cast<std::size_t>(total - kPhoneNumberButtons + k - 1)];
            const LateObject& control = button->ofbButton();
            modCustomToolbarButtons::subAddActionPicture(action, control, true);
            button->subAddCurrContact(contact);
            // The button keeps this action until the next contact is shown, so a click calls the
            // number in its caption.
            button->mobjAction = action;
            control.put(L"Caption", Variant(action.text(L"CaptionForContact", {object_value(contact)})));
            control.put(L"BeginGroup", Variant(false));
            put_visible(control, true);
        }
        // Hides the phone-number buttons left over. With a total of 17 and two numbers found,
        // buttons 11 and 12 are in use and the loop runs from 17 - 6 + 2 = 13 to 17; with none
        // found it starts at 11.
        for (long p = total - kShownPhoneNumbers + k; p <= total; ++p) {
            const LateObject& control = m_colButtons[static_cast<std::size_t>(p - 1)]->ofbButton();
            if (control) put_visible(control, false);
        }
    });
}

void cSingleUserDropDowns::HideAll() { hide_button_controls(m_colButtons); }

void cSingleUserDropDowns::Disable() {
    shared::guarded(L"cSingleUserDropdowns.Disable", [&] {
        modErroHandling::subSetLastStep(L"Disabling single user dropdowns");
        for (const auto& button : m_colButtons) button->DisableButton();
    });
}

void cSingleUserDropDowns::subRemoveButtons() {
    modErroHandling::subSetLastStep(L"Removing all single user dropdown buttons");
    // Without a sub-menu the controls may sit beside entries of others, so only the buttons' own
    // controls are deleted.
    if (!ofpControlsPopup) {
        for (const auto& button : m_colButtons)
            shared::ignoring_errors([&] { button->ofbButton().call(L"Delete"); });
        return;
    }
    shared::ignoring_errors([&] {
        const LateObject controls = ofpControlsPopup.object(L"Controls");
        // Deleting from the end keeps the remaining indexes valid; going upwards, deleting item 1
        // would move item 2 into its place and the loop would skip it.
        for (long i = controls.number(L"Count"); i >= 1; --i)
            shared::ignoring_errors([&] { item_of(controls, i).call(L"Delete"); });
    });
}

// ---- several contacts ----

cMultiUserDropdowns::cMultiUserDropdowns() { subRequestButtons(); }

void cMultiUserDropdowns::subRequestButtons() {
    shared::guarded(L"subRequestButtons", [&] {
        modErroHandling::subSetLastStep(L"Initializing multi user dropdown");
        const LateObject component = tec();
        if (!component) return;
        const LateObject actions = component.object(L"TolvoDropDownActions", {Variant(long{T4EMultipleContact})});
        std::set<long> ids;
        const long count = actions.number(L"Count");
        for (long i = 1; i <= count; ++i) {
            const LateObject action = item_of(actions, i);
            const long id = action.number(L"ID");
            // insert reports whether the ID is new, so a repeated action gets no second button.
            // The component's order is kept, and the first button kept is the one DefaultAction
            // returns.
            if (multi_menu_keeps(id) && ids.insert(id).second) colMultiButtons.push_back(cQuickLaunchButton::create(action));
        }
    });
}

void cMultiUserDropdowns::AddButtons(const LateObject& controls, bool& reconnect) {
    shared::guarded(L"cMultiUserDropdowns.AddButtons", [&] {
        modErroHandling::subSetLastStep(L"Adding multi-user actions");
        const long buttons = static_cast<long>(colMultiButtons.size());
        long n = 0;
        for (const auto& button : colMultiButtons) {
            // Counted before anything can fail, so a button that cannot be bound does not shift
            // the positions of those after it.
            ++n;
            if (!reconnect) {
                if (!controls) return;
                button->subLoadFromAction(button->mobjAction, controls, true, L"", n == 1);
            } else {
                // The menu's entries end the drop-down in the menu's order: each button
                // takes its own entry back.
                shared::ignoring_errors([&] {
                    // With 20 controls and three buttons, n = 1, 2 and 3 give items 18, 19 and 20.
                    const LateObject control = item_of(controls, controls.number(L"Count") - buttons + n);
                    button->set_ofbButton(control);
                    put_visible(control, false);
                });
            }
        }
    });
}

bool cMultiUserDropdowns::Enable(const LateObject& collection, const std::wstring& topic) {
    // Declared outside the error scope, so a failure part-way still returns what was found up to
    // then.
    bool enabled = false;
    shared::guarded(L"cMultiUserDropdown.Enable", [&] {
        modErroHandling::subSetLastStep(L"Enabling multi user dropdowns");
        for (const auto& button : colMultiButtons) {
            // Without a collection each button is enabled with an empty object and keeps its old
            // topic; the result is false only if there are no buttons.
            if (!collection) {
                enabled = true;
                button->EnableButton(LateObject());
                continue;
            }
            if (!button->ofbButton()) continue;
            // The action itself decides whether it applies to the collection. A button that does
            // not apply is only hidden, and keeps whatever collection and topic it had.
            if (button->mobjAction.flag(L"IsEnabledForCollection", {object_value(collection)})) {
                enabled = true;
                button->EnableButton(collection);
                button->strTopic = topic;
            } else {
                put_visible(button->ofbButton(), false);
            }
        }
    });
    return enabled;
}

void cMultiUserDropdowns::subDisable() {
    for (const auto& button : colMultiButtons) shared::ignoring_errors([&] { button->DisableButton(); });
}

std::shared_ptr<cQuickLaunchButton> cMultiUserDropdowns::DefaultAction() const {
    // Null when no action was kept, so callers have to test the result. The returned pointer
    // shares ownership with the list.
    return colMultiButtons.empty() ? nullptr : colMultiButtons.front();
}

void cMultiUserDropdowns::HideAll() {
    modErroHandling::subSetLastStep(L"");
    hide_button_controls(colMultiButtons);
}

}  // namespace addin::toolbars
