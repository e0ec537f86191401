/*
 * Builds one entry on the task pane, an action button or a drop-down over a popup bar, answers its
 * clicks and takes its controls off again. For a button, subAddCurrContact comes before
 * subLoadFromAction, because the bound target decides how the action is asked for its caption and
 * enabled state. A click then settles the contacts, may replace the extra data by the topic, and
 * runs the action or a contact command. Drop-downs fill their popup first and attach it to the
 * pane control afterwards. Names of added controls collect in pane_controls_, which subCleanup
 * works off while objParentToolbar is still set.
 */
#include "addin/toolbars/taskpane/task_pane_button.h"

#include <utility>

#include "TolvoEmailComponent.h"
#include "TolvoOLAddIn.h"
#include "addin/core/call_journal.h"
#include "addin/core/contacts_services.h"
#include "addin/core/globals.h"
#include "addin/core/lang_keys.h"
#include "addin/core/languages.h"
#include "addin/core/main_module.h"
#include "addin/core/message_box.h"
#include "addin/core/outlook_helpers.h"
#include "addin/core/product.h"
#include "addin/toolbars/action_menu_rules.h"
#include "addin/toolbars/taskpane/action_button.h"
#include "addin/toolbars/taskpane/task_pane_services.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/trace.h"

namespace addin::taskpane {

namespace {

using kit::com::Variant;
using shared::ignoring_errors;
using shared::LateObject;

constexpr wchar_t kClickPlace[] = L"cTaskPaneButton::objActionButton_Click";

// An address-book contact (VB's TypeName "IABContact"), not a collection.
bool is_contact(const LateObject& value) {
    // Null is no contact, so subAddCurrContact files it with the collections.
    if (!value) return false;
    kit::com::ComPtr<IABContact> contact;
    return SUCCEEDED(value.dispatch()->QueryInterface(IID_IABContact, contact.put_void()));
}

// The single-contact action types: 0 to 13 except the multi-contact, "all" and fax ones.
bool single_contact_type(long type) { return type >= 0 && type <= 13 && type != 3 && type != 6 && type != 9; }

// A menu of what the mail holds (attachments, numbers of its body) with its entries on
// the popup's own bar, showing them for `shown`.
template <class Menu>
std::unique_ptr<Menu> popup_menu(const LateObject& controls, const LateObject& shown) {
    auto menu = std::make_unique<Menu>();
    // Set before the first entry goes in, so that the menu already knows it has no submenu of its
    // own when it builds. Visibility comes last, once AddButtons has made the entries it applies
    // to.
    menu->bNoSubMenu = true;
    menu->AddPlaceHolder(controls, false);
    bool reconnect = false;
    menu->AddButtons(reconnect);
    menu->ShowHideButtons(shown);
    return menu;
}

}  // namespace

cTaskPaneButton::cTaskPaneButton() = default;
// Covers an entry dropped without an explicit clean-up. After one, this second run finds empty
// references and an empty name list and changes nothing.
cTaskPaneButton::~cTaskPaneButton() { subCleanup(); }

void cTaskPaneButton::remove_pane_controls() {
    if (pane_controls_.empty()) return;
    LateObject pane;
    ignoring_errors([&] {
        if (objParentToolbar) pane = objParentToolbar->pane();
    });
    // The list is emptied before the first call, so a repeated or nested clean-up cannot remove a
    // control twice. Each removal has its own error guard: a control that is already gone does not
    // keep the following ones on the pane.
    for (const std::wstring& name : std::exchange(pane_controls_, {}))
        ignoring_errors([&] { pane.call(L"RemoveButton", {Variant(name)}); });
}

void cTaskPaneButton::subCleanup() {
    // The click sink goes first, so no click reaches an entry whose action and contacts are
    // already released.
    ignoring_errors([&] { click_.reset(); });
    ignoring_errors([&] { objAction.reset(); });
    ignoring_errors([&] { objActionButton.reset(); });
    ignoring_errors([&] {
        if (objPopupCommandBar) objPopupCommandBar.call(L"Delete");
    });
    objPopupCommandBar.reset();
    // The menus' entries go with the popup; their clicks end here.
    if (objSingleUserDropdown) ignoring_errors([&] { objSingleUserDropdown->subRemoveButtons(); });
    objSingleUserDropdown.reset();
    if (objBodyDropdown) ignoring_errors([&] { objBodyDropdown->subRemoveButtons(); });
    objBodyDropdown.reset();
    if (objAttachmentsDropdown) ignoring_errors([&] { objAttachmentsDropdown->subRemoveButtons(); });
    objAttachmentsDropdown.reset();
    // Needs objParentToolbar to reach the pane, which is why that pointer is cleared only at the
    // very end.
    remove_pane_controls();
    objOneContact.reset();
    objCollContacts.reset();
    objSafeAttachment.reset();
    objParentToolbar = nullptr;
}

void cTaskPaneButton::fncCreatePopupCommandBar(const LateObject& inspector) {
    // An entry keeps one popup for its lifetime; a second build call goes on with the bar it
    // already has.
    if (objPopupCommandBar) return;
    std::wstring name;
    ignoring_errors([&] {
        // The number must fit a 16-bit integer: 32767 still gives the name TTPP_32767, while 32768
        // raises Overflow before a name is made or the counter moves.
        if (GlobalVariables::nPopupNumber > 32767) shared::check(shared::vb_error::Overflow, L"Overflow");
        name = L"TTPP_" + std::to_wstring(GlobalVariables::nPopupNumber);
        ++GlobalVariables::nPopupNumber;
    });
    LateObject bars;
    ignoring_errors([&] { bars = inspector.object(L"CommandBars"); });
    ignoring_errors([&] {
        LateObject found = bars.object(L"Item", {Variant(name)});
        if (!found) return;
        // A bar of this name that already exists is taken over and emptied. It is stored before
        // the emptying, so an error while deleting its old entries still leaves the entry with a
        // popup.
        objPopupCommandBar = found;
        LateObject controls = found.object(L"Controls");
        // Counts down because each deletion renumbers the controls behind it: with three controls,
        // 3, 2 and 1 are deleted and none is skipped.
        for (long n = controls.number(L"Count"); n > 0; --n) controls.object(L"Item", {Variant(n)}).call(L"Delete");
    });
    if (objPopupCommandBar) return;
    ignoring_errors([&] {
        objPopupCommandBar =
            bars.call_object(L"Add", {Variant(name), Variant(5L), kit::com::missing(), Variant(true)});
    });
}

bool cTaskPaneButton::fncIsAppointment() const {
    if (!objParentToolbar) return false;
    const LateObject item = objParentToolbar->current_item();
    bool appointment = false;
    // No open item, or one whose Class cannot be read, counts as not an appointment, and the
    // drop-down is then built as for a mail.
    ignoring_errors([&] { appointment = item && item.number(L"Class") == 26; });
    return appointment;
}

LateObject cTaskPaneButton::popup_controls() const {
    LateObject controls;
    // A missing popup or a failing read gives an empty object instead of an error, so the menu
    // builders can pass the result straight on.
    ignoring_errors([&] {
        if (objPopupCommandBar) controls = objPopupCommandBar.object(L"Controls");
    });
    return controls;
}

void cTaskPaneButton::subCreatePopup(const LateObject& inspector, const LateObject& contact) {
    shared::guarded(L"cTaskPaneButton.subCreatePopup", [&] {
        fncCreatePopupCommandBar(inspector);
        modErroHandling::subSetLastStep(L"Creating Popup in task pane");
        objSingleUserDropdown = std::make_unique<addin::toolbars::cSingleUserDropDowns>();
        bool reconnect = false;
        // The menu's entries are created on the popup before the contact decides which of them
        // show; ShowHideButtons has nothing to work on until then.
        objSingleUserDropdown->AddButtons(popup_controls(), LateObject(), reconnect, false);
        objSingleUserDropdown->ShowHideButtons(contact);
        const bool appointment = fncIsAppointment();
        LateObject pane = objParentToolbar ? objParentToolbar->pane() : LateObject();
        // An appointment gets no separator above the contact and, further down, an empty contact
        // type.
        if (!appointment) {
            const LateObject line = LateObject::from(pane.call(L"AddSeparator"));
            if (line) keep_pane_control(line.text(L"Name"));
        }
        LateObject dropdown = pane.object(L"AddDropdown");
        if (!dropdown) return;
        // Recorded before any property is set, so a drop-down whose set-up fails halfway is still
        // removed by the clean-up.
        keep_pane_control(dropdown.text(L"ControlName"));
        // Without a contact the drop-down carries the product title as its name.
        dropdown.put(L"ContactName", Variant(contact ? contact.text(L"FullName") : std::wstring(addin::kProductTitle)));
        dropdown.put_ref(L"DropdownMenu", Variant(objPopupCommandBar.dispatch()));
        if (appointment) dropdown.put(L"ContactType", Variant(std::wstring()));
    });
}

LateObject cTaskPaneButton::add_found_items_dropdown(const wchar_t* place, bool traced, bool separator,
                                                     const std::wstring& name, long graphic_id) {
    const LateObject pane = objParentToolbar ? objParentToolbar->pane() : LateObject();
    // A failing pane call ends the build: traced with its number and description, or
    // silently for the separator and to the caller's handler for the drop-down.
    const auto pane_call = [&](const wchar_t* member, LateObject& result) {
        try {
            result = LateObject::from(pane.call(member));
            return true;
        } catch (...) {
            if (!traced && std::wstring(member) == L"AddDropdown") throw;
            if (!traced) return false;
            const shared::ErrorDetails e = shared::current_error(place);
            modAPI::subTraceErrorDesc(e.number, e.description,
                                      std::wstring(place) + L" 'objParentToolbar.objTaskPane.ContentControl." + member +
                                          L"' produced error!");
            return false;
        }
    };
    LateObject line, dropdown;
    if (separator) {
        // A separator that fails ends the build, so no drop-down follows it. A call that succeeds
        // but returns nothing only means there is no name to keep, and the build goes on.
        if (!pane_call(L"AddSeparator", line)) return LateObject();
        if (line) keep_pane_control(line.text(L"Name"));
    }
    if (!pane_call(L"AddDropdown", dropdown)) return LateObject();
    // The call itself succeeded but gave no object; this is kept apart from a failing call, which
    // pane_call has already dealt with.
    if (!dropdown) {
        if (traced) modAPI::subTraceError(place, L"objDD Is Nothing");
        return LateObject();
    }
    keep_pane_control(dropdown.text(L"ControlName"));
    dropdown.put(L"ContactName", Variant(name));
    dropdown.put_ref(L"DropdownMenu", Variant(objPopupCommandBar.dispatch()));
    dropdown.put(L"ContactType", Variant(std::wstring()));
    const kit::com::ComPtr<IPictureDisp> picture = action_picture(graphic_id);
    // An action without a picture leaves the drop-down's own picture untouched.
    if (picture) dropdown.put_ref(L"Picture", Variant(static_cast<IDispatch*>(picture.get())));
    return dropdown;
}

void cTaskPaneButton::subCreateAttachmentsPopup(const LateObject& inspector, const LateObject& attachments) {
    constexpr wchar_t kPlace[] = L"cTaskPaneButton::subCreateAttachmentsPopup";
    shared::guarded(L"cTaskPaneButton.subCreateAttachmentsPopup", [&] {
        if (!inspector) return modAPI::subTraceError(kPlace, L"Inspector Is Nothing");
        fncCreatePopupCommandBar(inspector);
        objAttachmentsDropdown = popup_menu<addin::toolbars::cAttachmentActions>(popup_controls(), attachments);
        // Checked only after the popup has been filled; with no pane, the popup and its menu stay
        // with the entry until subCleanup deletes them.
        if (!objParentToolbar || !objParentToolbar->pane())
            return modAPI::subTraceError(kPlace, L"objParentToolbar.objTaskPane is nothing");
        // The send-file face stands for the attachments.
        add_found_items_dropdown(kPlace, true, true, modLangs::LNGATTACHMENTS(), 11);
    });
}

void cTaskPaneButton::subCreateBodyPopup(const LateObject& inspector, const LateObject& body_contact,
                                         bool after_attachments) {
    shared::guarded(L"cTaskPaneButton.subCreateBodyPopup", [&] {
        modErroHandling::subSetLastStep(
            L"Creating popup for telephone numbers found in the message body for the task pane");
        fncCreatePopupCommandBar(inspector);
        objBodyDropdown = popup_menu<addin::toolbars::cBodyActions>(popup_controls(), body_contact);
        // Unlike the attachments' drop-down, a missing pane ends this build without a trace.
        if (!objParentToolbar || !objParentToolbar->pane()) return;
        // The TolvoOut face stands for the numbers.
        add_found_items_dropdown(L"cTaskPaneButton::subCreateBodyPopup", false, !after_attachments, modLangs::LNGBODY(), 12);
    });
}

void cTaskPaneButton::subAddCurrContact(const LateObject& value) {
    shared::guarded(L"cTaskPaneButton.subAddCurrContact", [&] {
        modErroHandling::subSetLastStep(L"Adding reference to current contact");
        // The flag set here steers subLoadFromAction: a single contact is asked for its own
        // caption and state, a collection for the general caption and the collection's state.
        if (is_contact(value)) {
            blnForCollection = false;
            objOneContact = value;
        } else {
            blnForCollection = true;
            objCollContacts = value;
        }
    });
}

// Each call adds a new button to the pane. The steps have separate error guards, so a failing
// caption or picture still leaves an entry, only with less on it.
void cTaskPaneButton::subLoadFromAction(const LateObject& action, const std::wstring& strCurrExtraData) {
    modErroHandling::subSetLastStep(L"");
    addin::do_events();
    objAction = action;
    std::wstring caption;
    // Stays false when the action cannot be asked, so an entry in doubt appears disabled.
    bool enabled = false;
    if (!blnForCollection) {
        ignoring_errors([&] { caption = action.text(L"CaptionForContact", {Variant(objOneContact.dispatch())}); });
        ignoring_errors([&] { enabled = action.flag(L"IsEnabledForContact", {Variant(objOneContact.dispatch())}); });
    } else {
        ignoring_errors([&] { caption = action.text(L"Caption"); });
        ignoring_errors([&] { enabled = action.flag(L"IsEnabledForCollection", {Variant(objCollContacts.dispatch())}); });
    }
    caption = addin::toolbars::entry_caption(caption);
    kit::com::ComPtr<IPictureDisp> picture;
    ignoring_errors([&] { picture = action_picture(action.number(L"GraphicID")); });
    LateObject pane;
    ignoring_errors([&] {
        if (objParentToolbar) pane = objParentToolbar->pane();
    });
    ignoring_errors([&] {
        objActionButton = pane.call_object(L"AddButton", {Variant(caption), Variant(static_cast<IDispatch*>(picture.get())),
                                                          Variant(enabled)});
    });
    ignoring_errors([&] {
        if (!objActionButton) return;
        // From here on the clean-up can find the button by name, even if connecting its click
        // below fails.
        keep_pane_control(objActionButton.text(L"ControlName"));
        // The sink belongs to this entry, so a strong reference here would keep the entry alive
        // through itself. With the weak one, a click after the entry's end finds nothing to lock
        // and is dropped. It requires that the entry is owned by a shared_ptr, as new_entry
        // provides.
        std::weak_ptr<cTaskPaneButton> self = weak_from_this();
        click_.advise(objActionButton.dispatch(), DIID___ActionButton, [self](DISPID id, DISPPARAMS*) {
            if (id != kClickEvent) return;
            if (auto entry = self.lock()) entry->objActionButton_Click();
        });
    });
    long id = 0;
    ignoring_errors([&] { id = action.number(L"ID"); });
    // A call entry bound to one contact shows that contact's online status instead of the action's
    // picture. If the status or the icon cannot be had, the picture set by AddButton remains.
    if (id == Action_StartCall && objOneContact)
        ignoring_errors([&] {
            const long status = tec().number(L"TFindOnlineStatus", {Variant(objOneContact.text(L"TolvoName"))});
            objActionButton.put_ref(L"Picture", pane.get(L"GetStatusIcon", {Variant(static_cast<short>(status))}));
        });
    if (id == Action_SendFile && !strCurrExtraData.empty())
        ignoring_errors([&] { objActionButton.put(L"caption", Variant(modLangs::LNGSENDFILE() + L" " + strCurrExtraData)); });
    // Kept for the click, where it helps to choose the effective action and travels along as the
    // action's extra data.
    strExtraData = strCurrExtraData;
}

void cTaskPaneButton::DisableButton() {
    shared::guarded(L"cTaskPaneButton.DisableButton", [&] {
        modErroHandling::subSetLastStep(L"Disabling an action button");
        // Letting go of the targets is not enough by itself, since a click with nothing bound may
        // gather the selected contacts; the disabled state below is what makes the click handler
        // stop.
        objOneContact.reset();
        objCollContacts.reset();
        objActionButton.put(L"enabled", Variant(false));
    });
}

void cTaskPaneButton::Remove() {
    // Drops the references but not the popup, the parent pointer or the list of control names, so
    // the controls stay on the pane until a later subCleanup takes them off.
    click_.reset();
    objOneContact.reset();
    objCollContacts.reset();
    objAction.reset();
    objActionButton.reset();
}

void cTaskPaneButton::run_with(const LateObject& contact_or_collection) {
    // The e-mail component takes the target as the input parameter and the entry's own
    // value (a chat seed, "IN_CALL") as the extra data.
    modMain::subExecuteAction(objAction, Variant(contact_or_collection.dispatch()), Variant(strExtraData));
}

void cTaskPaneButton::topic_rule() {
    const LateObject options = tec().object(L"Options");
    // Guarded on its own, so that a failure to read this option still lets SubjectToTopic be
    // tried. Either option puts the topic in place of the extra data; with both off the extra data
    // stays as it was loaded.
    ignoring_errors([&] {
        if (options.flag(L"EmailBodyToChat")) strExtraData = strTopic;
    });
    if (options.flag(L"SubjectToTopic")) strExtraData = strTopic;
}

void cTaskPaneButton::not_enough(long id) const {
    modMain::fncMsgBox(modGenericLanguages::LNG_Translate(addin::toolbars::not_enough_key(id)), MB_ICONINFORMATION | MB_OK);
}

void cTaskPaneButton::objActionButton_Click() {
    // Holds the entry to the end of the handler: the toolbar refreshes below may drop the family's
    // reference, and objCollContacts is still touched after them.
    auto keep = shared_from_this();
    bool gathered = false;
    ignoring_errors([&] {
        modErroHandling::subSetLastStep(L"Reacting to button click");
        if (!objActionButton) return modAPI::subTraceError(kClickPlace, L"objActionButton Is Nothing");
        // The state is read from the control itself, so a button switched off by DisableButton
        // does nothing even if a click arrives.
        if (!objAction || !objActionButton.flag(L"enabled")) return;
        const long type = objAction.number(L"ActionType");
        const long id = objAction.number(L"ID");
        const std::wstring heading = objAction.text(L"Tooltip");
        // This case comes first: an entry with a bound contact or collection never takes the
        // explorer's selection here, and one without skips the multi-contact search if the rule
        // applies.
        if (!objOneContact && !objCollContacts && addin::toolbars::gathers_from_selection(type, id)) {
            // Nothing bound: the contacts selected in the explorer.
            gathered = true;
            objCollContacts = find_selected_users(heading);
            // The state was worked out at build time for other contacts or none, so the action is
            // asked again for those just gathered before it runs.
            if (!objAction.flag(L"IsEnabledForCollection", {Variant(objCollContacts.dispatch())})) return not_enough(id);
        } else if (type == T4EMultipleContact) {
            // The sender and recipients of the open item, or the explorer's selection.
            objCollContacts = find_inspector_users(heading);
            // A cancelled search puts the shared dummy collection back, leaving the entry bound to
            // a collection as AddCollectionButtons set it up, and runs nothing.
            if (gathering_cancelled()) {
                objCollContacts = GlobalVariables::objABDummyContacts;
                return;
            }
            if (!objAction.flag(L"IsEnabledForCollection", {Variant(objCollContacts.dispatch())})) return not_enough(id);
        }
        // Taken from the extra data as loaded; topic_rule may change that data later without
        // changing the action chosen here.
        const long effective = addin::toolbars::effective_action_id(id, strExtraData);
        modErroHandling::subSetLastStep(L"About to execute the TEC Action " + objAction.text(L"Caption"));
        // Types 3, 6 and 9 and those outside 0 to 13 come in here, so type 5 goes on to the switch
        // while 6 and 14 do not. A collection is preferred to a single contact.
        if (!single_contact_type(type)) {
            // The topic has to be in strExtraData before run_with reads it.
            if (id == Action_Multichat) topic_rule();
            if (objCollContacts) run_with(objCollContacts);
            else if (objOneContact) run_with(objOneContact);
            else modAPI::subTraceError(kClickPlace, L"objCollContacts and objOneContact ARE nothing!");
            return;
        }
        switch (effective) {
            case Action_FindTolvoUser:
            case Action_EditTolvoUser:
                run_with(objOneContact);
                // Refreshed after the action has returned, so that the toolbars are brought up to
                // date with its result.
                refresh_all_toolbars();
                break;
            case Action_StartCall:
                // Calls and chats accept a whole collection and prefer it when one is bound.
                run_with(objCollContacts ? objCollContacts : objOneContact);
                break;
            case Action_StartChat:
                topic_rule();
                run_with(objCollContacts ? objCollContacts : objOneContact);
                break;
            case Action_SendFile:
                // A task-pane entry is never given an attachment: it runs the action.
                run_with(objOneContact);
                break;
            case Action_CreateNewContact:
                // Raised before the contact is created and the toolbars are refreshed, so both
                // steps already find it set.
                GlobalVariables::blnRebuildButtons = true;
                modTolvoCommands::subCreateContact(objOneContact, true);
                refresh_all_toolbars();
                break;
            case Action_AddEmailToContact:
                GlobalVariables::blnRebuildButtons = true;
                modOutlookTools::subAddEmailToContact(objOneContact);
                refresh_all_toolbars();
                break;
            case Action_OpenContact: {
                // The first address is item 1; a contact without addresses is opened with an empty
                // one instead of asking for an item that does not exist.
                const LateObject emails = objOneContact.object(L"Emails");
                const std::wstring email = emails.number(L"Count") == 0 ? std::wstring()
                                                                         : emails.text(L"Item", {Variant(1L)});
                open_contact(objOneContact.text(L"FullName"), email, objOneContact.text(L"ID"));
                break;
            }
            default:
                run_with(objOneContact);
                break;
        }
    });
    // Contacts taken from the selection serve one click only. Runs after the early returns above
    // too, so the next click gathers the selection afresh.
    if (gathered) objCollContacts.reset();
}

}  // namespace addin::taskpane
