/*
 * Ties one Office button to one client action and to the contact or contacts it acts on.
 * subLoadFromAction creates the hidden control and dresses it from the action, EnableButton stores
 * the contacts and shows it, and DisableButton takes the contacts away again. A click does
 * something only while blnActive_ is set; it gathers contacts where needed and then runs the
 * action, directly or through run_single_contact. EnableButton fills either objOneContact or
 * objCollContacts, and the click chooses its target from these two.
 */
#include "addin/toolbars/quick_launch_button.h"

#include "TolvoEmailComponent.h"
#include "addin/core/contacts_services.h"
#include "addin/core/error_handling.h"
#include "addin/core/lang_keys.h"
#include "addin/core/languages.h"
#include "addin/core/message_box.h"
#include "addin/core/outlook_helpers.h"
#include "addin/toolbars/action_button_hooks.h"
#include "addin/toolbars/action_menu_rules.h"
#include "addin/toolbars/button_pictures.h"
#include "addin/toolbars/toolbar_hooks.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/status_pictures.h"

namespace addin::toolbars {

using kit::com::Variant;
using shared::LateObject;

namespace {

constexpr long kControlButton = 1;
constexpr long kStyleIcon = 1;
constexpr long kStyleIconAndCaption = 3;
constexpr long kIconWidth = 20;

Variant object_value(const LateObject& object) { return Variant(object.dispatch()); }

// Decides by interface, not by name: an object that answers for IABContact is one contact.
// EnableButton treats other objects as a collection; an empty object gives false.
bool is_contact(const LateObject& object) {
    return object && kit::com::ComPtr<IDispatch>(object.dispatch()).try_query<IABContact>();
}

LateObject add_button(const LateObject& controls) {
    return controls.call_object(
        L"Add", {Variant(kControlButton), kit::com::missing(), kit::com::missing(), kit::com::missing(), Variant(true)});
}

// Called after the tag is written, so a counter at 12 gives the tag "12" and then moves to 13. At
// LONG_MAX it throws instead of overflowing.
void advance_counter() {
    long& counter = nControlCounter();
    if (counter == LONG_MAX) throw shared::Fault(shared::vb_error::Overflow, L"Overflow");
    ++counter;
}

}  // namespace

// The button must be owned by a shared_ptr from the start: set_ofbButton takes weak_from_this and
// the click takes shared_from_this, which throws for an object without such an owner.
std::shared_ptr<cQuickLaunchButton> cQuickLaunchButton::create(LateObject action) {
    return std::shared_ptr<cQuickLaunchButton>(new cQuickLaunchButton(std::move(action)));
}

// The old binding goes first, so an empty control leaves the button without clicks. The handler
// holds a weak pointer: it does not keep the button alive, and a click arriving after its end does
// nothing.
void cQuickLaunchButton::set_ofbButton(const LateObject& control) {
    ofbButton_ = control;
    click_.reset();
    if (!control) return;
    const std::weak_ptr<cQuickLaunchButton> self = weak_from_this();
    click_.bind(control, [self](const LateObject& ctrl, bool& cancel_default) {
        if (const auto button = self.lock()) button->ofbButton_Click(ctrl, cancel_default);
    });
}

// Errors are swallowed, so callers look at ofbButton_ to learn whether there is a control. It is
// stored before the properties are set and therefore stays even if one of them is refused.
void cQuickLaunchButton::subAddButton(const LateObject& controls, bool begin_group) {
    shared::ignoring_errors([&] {
        if (!controls) return;
        const LateObject control = add_button(controls);
        if (!control) return;
        set_ofbButton(control);
        control.put(L"Tag", Variant(std::to_wstring(nControlCounter())));
        control.put(L"Visible", Variant(false));
        control.put(L"Style", Variant(kStyleIconAndCaption));
        control.put(L"BeginGroup", Variant(begin_group));
        advance_counter();
    });
}

void cQuickLaunchButton::put_presence_picture(const LateObject& contact) {
    shared::ignoring_errors([&] {
        const long status = tec().number(L"TFindOnlineStatus", {Variant(contact.text(L"TolvoName"))});
        modCustomToolbarButtons::subLoadButtonImage(ofbButton_, shared::online_status_bitmap(status), true);
    });
}

// A menu entry (drop_down true) gets a new control on each call, while an icon button keeps the
// one it has and is only dressed again. The presence picture and the contact tooltip need
// objOneContact, so subAddCurrContact has to come before this call.
void cQuickLaunchButton::subLoadFromAction(const LateObject& action, const LateObject& controls, bool drop_down,
                                           const std::wstring& extra_data, bool begin_group) {
    shared::ignoring_errors([&] {
        modErroHandling::subSetLastStep(L"Loading action " + action.text(L"Caption") + L" " +
                                        std::to_wstring(action.number(L"ActionType")));
        // No window messages run while a bar is built: a window closing or the host
        // quitting in between would let the controller go halfway through its build, and
        // the build's callers would keep the add-in's windows and sinks alive after the
        // add-in was disconnected.
        mobjAction = action;
        if (drop_down) {
            subAddButton(controls, begin_group);
            if (!ofbButton_) return;
            ofbButton_.put(L"Caption", Variant(entry_caption(action.text(L"Caption"))));
            switch (action.number(L"ID")) {
                case Action_StartCall:
                    if (objOneContact) put_presence_picture(objOneContact);
                    break;
                case Action_SendFile:
                    if (!extra_data.empty()) {
                        strExtraData = extra_data;
                        // Replaces the plain caption set above: with "plan.pdf" as extra data, the
                        // entry shows the send-file text followed by a space and "plan.pdf".
                        ofbButton_.put(L"Caption", Variant(modLangs::LNGSENDFILE() + L" " + extra_data));
                    }
                    modCustomToolbarButtons::subAddActionPicture(action, ofbButton_, true);
                    break;
                default: modCustomToolbarButtons::subAddActionPicture(action, ofbButton_, true); break;
            }
        } else {
            if (!ofbButton_) {
                const LateObject control = add_button(controls);
                set_ofbButton(control);
                control.put(L"Tag", Variant(std::to_wstring(nControlCounter())));
                control.put(L"Width", Variant(kIconWidth));
                control.put(L"Style", Variant(kStyleIcon));
                control.put(L"Visible", Variant(false));
                advance_counter();
            }
            if (begin_group) ofbButton_.put(L"BeginGroup", Variant(true));
            modCustomToolbarButtons::subAddActionPicture(action, ofbButton_, true);
            if (objOneContact)
                ofbButton_.put(L"TooltipText", Variant(action.text(L"CaptionForContact", {object_value(objOneContact)})));
        }
        strExtraData = extra_data;
    });
}

// An empty contact leaves the earlier one in place; an object that is not a single contact, such
// as a collection, raises a type mismatch and is not stored.
void cQuickLaunchButton::subAddCurrContact(const LateObject& contact) {
    shared::guarded(L"subAddCurrContact", [&] {
        modErroHandling::subSetLastStep(L"Adding reference to current contact");
        if (!contact) return;
        if (!is_contact(contact)) throw shared::Fault(shared::vb_error::TypeMismatch, L"Type mismatch");
        objOneContact = contact;
    });
}

// Both contact members are cleared first, so at most one is set afterwards. With empty contacts
// the method stops there and leaves the button's look and blnActive_ as they were. blnActive_ is
// set last, so an error on the way does not activate the button.
void cQuickLaunchButton::EnableButton(LateObject contacts) {
    shared::guarded(L"cQuickLaunchButton.EnableButton", [&] {
        modErroHandling::subSetLastStep(L"Setting reference to current contact(s)");
        if (!ofbButton_) return;
        objCollContacts.reset();
        objOneContact.reset();
        if (!contacts) return;
        if (is_contact(contacts)) {
            objOneContact = contacts;
            const std::wstring tip = mobjAction.text(L"CaptionForContact", {object_value(contacts)});
            ofbButton_.put(L"TooltipText", Variant(cut_with_dots(tip, kTooltipLimit)));
        } else {
            objCollContacts = contacts;
            ofbButton_.put(L"TooltipText", Variant(mobjAction.text(L"Caption")));
        }
        ofbButton_.put(L"Visible", Variant(true));
        ofbButton_.put(L"Enabled", Variant(true));
        modCustomToolbarButtons::subAddActionPicture(mobjAction, ofbButton_, true);
        blnActive_ = true;
    });
}

void cQuickLaunchButton::DisableButton() {
    shared::guarded(L"DisableButton", [&] {
        modErroHandling::subSetLastStep(L"Disabling an action button");
        // Dropped before the control is probed, so a button whose control is already gone keeps no
        // contacts either.
        objOneContact.reset();
        objCollContacts.reset();
        // A control deleted behind this button's back: nothing more to do.
        if (ofbButton_ && !shared::ignoring_errors([&] { ofbButton_.number(L"Id"); })) return;
        if (ofbButton_) ofbButton_.put(L"TooltipText", Variant(L""));
        modCustomToolbarButtons::subAddActionPicture(mobjAction, ofbButton_, false);
        blnActive_ = false;
    });
}

// Delete can fail when the host has already removed the control, so the click binding and the
// reference are released outside the guard. Without a control, later clicks return at once.
void cQuickLaunchButton::Remove() {
    shared::ignoring_errors([&] {
        objOneContact.reset();
        objCollContacts.reset();
        mobjAction.reset();
        if (ofbButton_) ofbButton_.call(L"Delete", {Variant(true)});
    });
    click_.reset();
    ofbButton_.reset();
}

void cQuickLaunchButton::run_with(const LateObject& target, const std::wstring& extra) {
    execute_action(mobjAction, object_value(target), Variant(extra));
}

// Clears the extra data before asking, so the topic is passed on only if one of the two options is
// set; if the options cannot be read, it stays empty.
void cQuickLaunchButton::apply_topic_rule() {
    strExtraData.clear();
    shared::ignoring_errors([&] {
        const LateObject options = tec().object(L"Options");
        if (options.flag(L"EmailBodyToChat") || options.flag(L"SubjectToTopic")) strExtraData = strTopic;
    });
}

void cQuickLaunchButton::show_not_enough(long action_id) {
    modMain::fncMsgBox(modGenericLanguages::LNG_Translate(not_enough_key(action_id)), MB_ICONINFORMATION | MB_OK);
}

// effective_id only picks the branch; run_with still executes mobjAction. When gathered is true,
// the contacts are in objCollContacts and objOneContact is empty. Branches that change contacts
// raise blnRebuildButtons first and refresh the toolbars after the action, so the refresh sees its
// result.
void cQuickLaunchButton::run_single_contact(long effective_id, bool gathered) {
    switch (effective_id) {
        case Action_FindTolvoUser:
        case Action_EditTolvoUser:
            blnRebuildButtons() = true;
            run_with(objOneContact, strExtraData);
            refresh_all_toolbars();
            break;
        case Action_StartCall: run_with(objCollContacts ? objCollContacts : objOneContact, strExtraData); break;
        case Action_StartChat:
            apply_topic_rule();
            // Gathered from a multiple selection, the chat is for the gathered contacts.
            run_with(gathered ? objCollContacts : objOneContact, strExtraData);
            break;
        case Action_SendInvitation: run_with(gathered ? objCollContacts : objOneContact, strExtraData); break;
        case Action_SendVoicemail: run_with(objOneContact, std::wstring()); break;
        case Action_SendFile:
            // Extra data marks an attachment: without it the action itself runs, with it
            // objSafeAttachment is sent instead.
            if (strExtraData.empty()) run_with(objOneContact, strExtraData);
            else send_attached_file(objSafeAttachment);
            break;
        case Action_CreateNewContact:
            blnRebuildButtons() = true;
            modTolvoCommands::subCreateContact(objOneContact, true);
            refresh_all_toolbars();
            break;
        case Action_AddEmailToContact:
            blnRebuildButtons() = true;
            modOutlookTools::subAddEmailToContact(objOneContact);
            refresh_all_toolbars();
            break;
        case Action_OpenContact: {
            const LateObject emails = objOneContact.object(L"Emails");
            // The first address is item 1, which an empty list does not have, so a contact without
            // addresses is opened with an empty string.
            const std::wstring email =
                emails.number(L"Count") == 0 ? std::wstring() : shared::text_of(emails.get(L"Item", {Variant(1L)}));
            open_contact(objOneContact.text(L"FullName"), email, objOneContact.text(L"ID"));
            break;
        }
        default: run_with(objOneContact, strExtraData); break;
    }
}

// cancel_default becomes true only when the guarded block runs to its end. Too few contacts, a
// cancelled gathering or an error leave it as the caller passed it.
void cQuickLaunchButton::ofbButton_Click(const LateObject&, bool& cancel_default) {
    modErroHandling::subSetLastStep(L"Reacting to button click");
    if (!blnActive_ || !ofbButton_) return;
    // The action may rebuild the toolbars; this button stays alive until its click ends.
    const std::shared_ptr<cQuickLaunchButton> keep = shared_from_this();
    bool gathered = false;
    shared::ignoring_errors([&] {
        const long type = mobjAction.number(L"ActionType");
        const long id = mobjAction.number(L"ID");
        // Reached by an active button that holds no contacts: they are taken from the current
        // selection, and the action must accept that collection before it runs.
        if (!objOneContact && !objCollContacts && gathers_from_selection(type, id)) {
            gathered = true;
            objCollContacts = find_selected_users(mobjAction.text(L"Tooltip"));
            if (!mobjAction.flag(L"IsEnabledForCollection", {object_value(objCollContacts)})) {
                show_not_enough(id);
                return;
            }
        } else if (type == T4EMultipleContact) {
            objCollContacts = find_inspector_users(mobjAction.text(L"Tooltip"));
            // After a cancelled gathering the collection is replaced by dummy_contacts, and the
            // action does not run.
            if (gathering_cancelled()) {
                objCollContacts = dummy_contacts();
                return;
            }
            if (!mobjAction.flag(L"IsEnabledForCollection", {object_value(objCollContacts)})) {
                show_not_enough(id);
                return;
            }
        }
        if (mobjAction) {
            const long effective = effective_action_id(id, strExtraData);
            modErroHandling::subSetLastStep(L"About to execute the TEC Action " + mobjAction.text(L"Caption"));
            if (is_single_contact_type(type)) {
                run_single_contact(effective, gathered);
            } else {
                if (id == Action_Multichat) apply_topic_rule();
                run_with(objCollContacts, strExtraData);
            }
        }
        cancel_default = true;
    });
    // Outside the guard, so it also happens after an early return or an error. Left in place, the
    // gathered contacts would make the next click skip the gathering and use the old selection.
    if (gathered) objCollContacts.reset();
}

}  // namespace addin::toolbars
