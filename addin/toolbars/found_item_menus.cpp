/*
 * Keeps two fixed pools of menu entries, one for attachments and one for call actions, and reuses
 * them for whatever item is current. The pools are created first, then AddPlaceHolder settles
 * where the entries stand, and AddButtons gives them controls there. From then on ShowHideButtons
 * fills entries from the front and hides the rest, without adding controls. Both classes share the
 * helpers below, which choose between the placeholder popup and the target bar by bNoSubMenu.
 */
#include "addin/toolbars/found_item_menus.h"

#include "TolvoEmailComponent.h"
#include "addin/contacts/file_to_client.h"
#include "addin/core/error_handling.h"
#include "addin/core/lang_keys.h"
#include "addin/toolbars/action_button_hooks.h"
#include "addin/toolbars/action_menu_rules.h"
#include "addin/toolbars/button_pictures.h"
#include "shared/runtime/guard.h"

namespace addin::toolbars {

using kit::com::Variant;
using shared::LateObject;

namespace {

constexpr long kControlPopup = 10;
constexpr long kAttachFlags = 0x37140003L;  // PR_ATTACH_FLAGS
constexpr long kRenderedInBody = 4;         // ATT_MHTML_REF: a picture inside the HTML body
// Positions in the list, not action IDs: buttons_for passes them to Item, whereas the attachment
// menu's ShowHideButtons searches by ID.
constexpr long kSendFileAction = 6;         // items of AllTolvoActions
constexpr long kCallOutAction = 8;

LateObject item_of(const LateObject& list, long i) { return list.object(L"Item", {Variant(i)}); }

void put_visible(const LateObject& control, bool visible) { control.put(L"Visible", Variant(visible)); }

// The entries start out with the same action and without a place on a bar; AddButtons gives them
// their controls, and ShowHideButtons later tells them apart by attachment or by action.
ButtonList buttons_for(long table_item, int count) {
    const LateObject action = item_of(tec().object(L"AllTolvoActions"), table_item);
    ButtonList buttons;
    for (int i = 0; i < count; ++i) buttons.push_back(cQuickLaunchButton::create(action));
    return buttons;
}

LateObject add_placeholder(const LateObject& controls, const std::wstring& caption) {
    const LateObject popup = controls.call_object(
        L"Add", {Variant(kControlPopup), kit::com::missing(), kit::com::missing(), kit::com::missing(), Variant(true)});
    popup.put(L"Caption", Variant(caption));
    popup.put(L"BeginGroup", Variant(true));
    // Hidden until ShowHideButtons finds something to put in it, so an empty sub-menu does not
    // appear.
    put_visible(popup, false);
    return popup;
}

// The caption is the only mark a placeholder has. The match is exact, so one added under another
// language's text is not found and the result is empty.
LateObject find_placeholder(const LateObject& controls, const std::wstring& caption) {
    const long count = controls.number(L"Count");
    for (long i = 1; i <= count; ++i) {
        const LateObject control = item_of(controls, i);
        if (control.text(L"Caption") == caption) return control;
    }
    return LateObject();
}

// The controls the entries stand in: the placeholder's, or the target bar's.
LateObject target_controls(bool no_sub_menu, const LateObject& placeholder, const LateObject& bar) {
    const LateObject& holder = no_sub_menu ? bar : placeholder;
    // An empty result means the placeholder or bar has not been set; AddButtons stops on it.
    return holder ? holder.object(L"Controls") : LateObject();
}

void delete_all(const LateObject& controls) {
    // Backwards, since deleting an item renumbers those behind it: three controls go as 3, 2, 1.
    // Errors are ignored one control at a time, so one that cannot be deleted does not keep the
    // others.
    for (long i = controls.number(L"Count"); i >= 1; --i)
        shared::ignoring_errors([&] { item_of(controls, i).call(L"Delete"); });
}

void hide_all(const LateObject& controls) {
    const long count = controls.number(L"Count");
    // Hiding does not renumber the controls, so counting forwards is fine here.
    for (long i = 1; i <= count; ++i) shared::ignoring_errors([&] { put_visible(item_of(controls, i), false); });
}

// subRemoveButtons and HideButtons of both menus: the bar's or placeholder's controls, or
// else each entry's own.
template <class Each>
void over_controls(bool no_sub_menu, const LateObject& placeholder, const LateObject& bar, const ButtonList& buttons,
                   void (*all)(const LateObject&), Each each) {
    const LateObject& holder = no_sub_menu ? bar : placeholder;
    // With a holder, its whole set of controls is handled, even those that belong to no entry. The
    // entry-by-entry way below is for the case where no holder is set, not for when the first way
    // fails.
    if (holder) {
        shared::ignoring_errors([&] { all(holder.object(L"Controls")); });
        return;
    }
    for (const auto& button : buttons) shared::ignoring_errors([&] { each(button->ofbButton()); });
}

// first is the number of entries in use, which is also the index of the first unused one. With 3
// shown, hiding starts at the fourth entry; with the pool full, nothing is hidden.
void hide_from(const ButtonList& buttons, std::size_t first) {
    for (std::size_t i = first; i < buttons.size(); ++i)
        shared::ignoring_errors([&] { put_visible(buttons[i]->ofbButton(), false); });
}

}  // namespace

// ---- attachments ----

cAttachmentActions::cAttachmentActions() { create_buttons(); }

void cAttachmentActions::create_buttons() {
    shared::guarded(L"cAttachments.initialize", [&] {
        // Emptied first, so a failure below leaves a size that AddButtons recognises as wrong and
        // answers with another attempt.
        colAttachmentButtons.clear();
        modErroHandling::subSetLastStep(L"Initializing the cAttachments");
        colAttachmentButtons = buttons_for(kSendFileAction, kAttachmentButtons);
    });
}

void cAttachmentActions::AddPlaceHolder(const LateObject& controls, bool reconnect) {
    shared::ignoring_errors([&] {
        if (bNoSubMenu) {
            // The controls collection belongs to the bar, so its parent is the bar the entries
            // will stand on. No popup is made in this mode.
            ofbTargetBar = controls.object(L"Parent");
            return;
        }
        modErroHandling::subSetLastStep(L"Adding placeholder for attachments");
        const std::wstring caption = modLangs::LNGSENDATTACHEDFILE();
        if (reconnect) {
            // When nothing matches, the placeholder held so far is kept. If there is none,
            // AddButtons finds no controls and does nothing.
            if (const LateObject found = find_placeholder(controls, caption)) ofpPlaceHolder = found;
        } else {
            ofpPlaceHolder = add_placeholder(controls, caption);
        }
    });
}

void cAttachmentActions::HidePlaceHolder() {
    shared::ignoring_errors([&] {
        if (ofpPlaceHolder) put_visible(ofpPlaceHolder, false);
    });
}

void cAttachmentActions::subRemoveButtons() {
    modErroHandling::subSetLastStep(L"Removing all single user dropdown buttons");
    over_controls(bNoSubMenu, ofpPlaceHolder, ofbTargetBar, colAttachmentButtons, delete_all,
                  [](const LateObject& control) { control.call(L"Delete"); });
}

void cAttachmentActions::HideButtons() {
    modErroHandling::subSetLastStep(L"Removing all single user dropdown buttons");
    over_controls(bNoSubMenu, ofpPlaceHolder, ofbTargetBar, colAttachmentButtons, hide_all,
                  [](const LateObject& control) { put_visible(control, false); });
}

void cAttachmentActions::AddButtons(bool& reconnect) {
    shared::ignoring_errors([&] {
        modErroHandling::subSetLastStep(L"Adding single user dropdown actions cAttachmentActions");
        const LateObject controls = target_controls(bNoSubMenu, ofpPlaceHolder, ofbTargetBar);
        if (!controls) return;
        // A pool of the wrong size cannot be matched to existing controls. The old controls are
        // removed before create_buttons empties the list, because without a holder the removal
        // reaches them through the entries. The caller sees reconnect turn false.
        if (colAttachmentButtons.size() != static_cast<std::size_t>(kAttachmentButtons)) {
            reconnect = false;
            subRemoveButtons();
            create_buttons();
        }
        long n = 0;
        for (const auto& button : colAttachmentButtons) {
            ++n;
            if (!reconnect) {
                button->subLoadFromAction(button->mobjAction, controls, true, L"", false);
            } else {
                // Entry n takes over control n, counted from 1, so the controls must stand in the
                // order in which they were added. They are hidden because their captions may stem
                // from an earlier item.
                const LateObject control = item_of(controls, n);
                button->set_ofbButton(control);
                put_visible(control, false);
            }
        }
    });
}

void cAttachmentActions::ShowHideButtons(const LateObject& attachments) {
    // Declared outside the guarded block so that the hiding at the end also runs after an early
    // return; shown is then 0 and the whole pool is hidden.
    std::size_t shown = 0;
    shared::guarded(L"cAttachmentActions::ShowHideButtons", [&] {
        // The first entry's control stands for the whole pool: without it AddButtons has not
        // placed the entries yet.
        if (colAttachmentButtons.empty() || !colAttachmentButtons.front()->ofbButton()) return;
        modErroHandling::subSetLastStep(L"");
        const LateObject all = tec().object(L"AllTolvoActions");
        LateObject send_file;
        for (long i = 1, count = all.number(L"Count"); i <= count && !send_file; ++i) {
            const LateObject action = item_of(all, i);
            if (action.number(L"ID") == Action_SendFile) send_file = action;
        }
        // The action found serves as a check that sending files is on offer; the entries keep the
        // action they were created with.
        if (!send_file) {
            modAPI::subTraceError(L"cAttachmentActions::ShowHideButtons", L"objAction Is Nothing");
            return;
        }
        const long count = attachments.number(L"Count");
        for (long i = 1; i <= count; ++i) {
            const LateObject attachment = item_of(attachments, i);
            if (!attachment) continue;
            const Variant flags = attachment.get(L"Fields", {Variant(kAttachFlags)});
            // Only the exact value 4 is passed over. An attachment whose flags are not numeric is
            // treated as an ordinary one.
            if (shared::is_numeric(flags) && shared::number_of(flags) == kRenderedInBody) continue;
            // Only a plain file name goes on into paths and the client's command line.
            const std::wstring name = addin::contacts::plain_attachment_name(attachment.text(L"FileName"));
            // A skipped attachment uses up no entry, so the visible entries stay contiguous.
            if (name.empty()) continue;
            if (!bNoSubMenu) put_visible(ofpPlaceHolder, true);
            // Tested before indexing: with fifty entries filled, shown is 50 and the next usable
            // attachment ends the loop.
            if (shown == static_cast<std::size_t>(kAttachmentButtons)) break;
            const auto& button = colAttachmentButtons[shown];
            button->strExtraData = name;
            button->objSafeAttachment = attachment;
            const LateObject& control = button->ofbButton();
            control.put(L"Caption", Variant(name));
            // Only the first entry starts a group. It is set on each use because the entry may
            // have held another place in an earlier build of the menu.
            control.put(L"BeginGroup", Variant(shown == 0));
            put_visible(control, true);
            control.put(L"Enabled", Variant(true));
            ++shown;
        }
    });
    // Clears away what a previous item with more attachments left: after 5 and then 2 attachments,
    // the third to fifth entries disappear here.
    hide_from(colAttachmentButtons, shown);
}

// ---- numbers in the body ----

cBodyActions::cBodyActions() { create_buttons(); }

void cBodyActions::create_buttons() {
    shared::guarded(L"cBody.initialize", [&] {
        // As in the attachment menu, an empty list after a failure makes AddButtons try again.
        colBodyButtons.clear();
        modErroHandling::subSetLastStep(L"Initializing the cSingleUserDropdowns");
        colBodyButtons = buttons_for(kCallOutAction, kBodyButtons);
    });
}

void cBodyActions::AddPlaceHolder(const LateObject& controls, bool reconnect) {
    shared::guarded(L"cBody.AddPlaceHolder", [&] {
        if (bNoSubMenu) {
            ofbTargetBar = controls.object(L"Parent");
            return;
        }
        modErroHandling::subSetLastStep(L"Adding placeholder for phone numbers found in body");
        const std::wstring caption = modLangs::LNGBODY();
        if (reconnect) {
            if (const LateObject found = find_placeholder(controls, caption)) ofpPlaceHolder = found;
        } else {
            if (!controls) return;
            LateObject made;
            // The new popup goes into a local first, so a failed attempt leaves the placeholder
            // held so far untouched.
            if (!shared::ignoring_errors([&] { made = add_placeholder(controls, caption); })) return;
            ofpPlaceHolder = made;
        }
        if (ofpPlaceHolder) {
            const LateObject bar = ofpPlaceHolder.object(L"CommandBar");
            if (bar) ofbTargetBar = bar;
        }
    });
}

void cBodyActions::HidePlaceHolder() {
    shared::ignoring_errors([&] {
        if (ofpPlaceHolder) put_visible(ofpPlaceHolder, false);
    });
}

void cBodyActions::subRemoveButtons() {
    modErroHandling::subSetLastStep(L"Removing all single user dropdown buttons");
    over_controls(bNoSubMenu, ofpPlaceHolder, ofbTargetBar, colBodyButtons, delete_all,
                  [](const LateObject& control) { control.call(L"Delete"); });
}

void cBodyActions::HideButtons() {
    over_controls(bNoSubMenu, ofpPlaceHolder, ofbTargetBar, colBodyButtons, hide_all,
                  [](const LateObject& control) { put_visible(control, false); });
}

void cBodyActions::AddButtons(bool& reconnect) {
    LateObject controls;
    // A failure or a missing holder ends the method quietly, before the guarded block begins.
    if (!shared::ignoring_errors([&] {
            modErroHandling::subSetLastStep(L"Adding single user dropdown actions .cBodyActions");
            controls = target_controls(bNoSubMenu, ofpPlaceHolder, ofbTargetBar);
        }) ||
        !controls)
        return;
    shared::guarded(L"cBody.AddButtons", [&] {
        // Without a placeholder the controls are counted first: 12 controls cannot serve twenty
        // entries, so the entries are loaded anew instead of being matched to them.
        if (!ofpPlaceHolder && controls.number(L"Count") < static_cast<long>(colBodyButtons.size())) reconnect = false;
        if (colBodyButtons.size() != static_cast<std::size_t>(kBodyButtons)) {
            reconnect = false;
            subRemoveButtons();
            create_buttons();
        }
        long n = 0;
        for (const auto& button : colBodyButtons) {
            ++n;
            if (!reconnect) {
                button->subLoadFromAction(button->mobjAction, controls, true, L"", false);
            } else if (controls.number(L"Count") >= n) {
                // The count test before this keeps Item within range; an entry beyond the last
                // control keeps whatever control it had.
                const LateObject control = item_of(controls, n);
                button->set_ofbButton(control);
                put_visible(control, false);
            }
        }
    });
}

void cBodyActions::ShowHideButtons(const LateObject& contact) {
    shared::guarded(L"cBody.ShowHideButtons", [&] {
        modErroHandling::subSetLastStep(L"");
        if (colBodyButtons.empty() || !colBodyButtons.front()->ofbButton()) return;
        std::size_t shown = 0;
        bool group = true;
        // The phone numbers arrive as actions of the contact; there is no search through the
        // message text here.
        const LateObject actions = tec().object(L"ActionsForContact", {Variant(contact.dispatch())});
        const long count = actions.number(L"Count");
        for (long i = 1; i <= count; ++i) {
            const LateObject action = item_of(actions, i);
            if (is_call_out_type(action.number(L"ActionType"))) {
                // Done once a call-out action turns up, so a contact without one does not bring up
                // the sub-menu.
                if (!bNoSubMenu) put_visible(ofpPlaceHolder, true);
                if (shown == static_cast<std::size_t>(kBodyButtons)) break;
                // shown serves as index and count: the first action takes entry 0 and leaves shown
                // at 1. The test above keeps it below the pool size.
                const auto& button = colBodyButtons[shown++];
                button->subAddCurrContact(contact);
                // Replaces the common action the entry was created with, so a click concerns this
                // number.
                button->mobjAction = action;
                const LateObject& control = button->ofbButton();
                control.put(L"Caption", Variant(action.text(L"CaptionForContact", {Variant(contact.dispatch())})));
                control.put(L"BeginGroup", Variant(group));
                put_visible(control, true);
                control.put(L"Enabled", Variant(true));
                modCustomToolbarButtons::subAddActionPicture(action, control, true);
            }
            group = false;
        }
        // Entries left over from a contact with more numbers are hidden: with 3 shown, those at
        // index 3 to 19.
        hide_from(colBodyButtons, shown);
    });
}

}  // namespace addin::toolbars
