/*
 * Builds one popup on a command bar and fills it with sender entries, numbered recipient popups,
 * the body and attachment placeholders and the multi-contact entries. The constructor makes the
 * menu objects, AddDropdown obtains the popup, and AddButtons then fills it, so these calls have
 * to come in that order. The later calls show, hide and caption what already stands there. On a
 * reconnect the popup and the recipient menus are found by position and the placeholders by
 * caption, so changing the order in which controls are added also breaks finding them again.
 */
#include "addin/toolbars/drop_down_actions.h"

#include "addin/contacts/outlook_contact.h"
#include "addin/core/error_handling.h"
#include "addin/toolbars/action_button_hooks.h"
#include "addin/toolbars/action_menu_rules.h"
#include "addin/toolbars/toolbar_hooks.h"
#include "shared/runtime/guard.h"

namespace addin::toolbars {

using kit::com::Variant;
using shared::LateObject;

namespace {

constexpr long kControlPopup = 10;
constexpr long kDropDownWidth = 150;
// Counted from 1. AddDropdown appends the popup at the end of the bar, so finding it here again
// relies on three controls standing before it.
constexpr long kDropDownPosition = 4;

// The skipped arguments include Before, so the popup goes behind the controls already there. The
// last argument makes it temporary: Office drops it when the application closes.
LateObject add_popup(const LateObject& controls) {
    return controls.call_object(
        L"Add", {Variant(kControlPopup), kit::com::missing(), kit::com::missing(), kit::com::missing(), Variant(true)});
}

}  // namespace

cDropDownActions::cDropDownActions() {
    shared::guarded(L"cDropDownActions.Initialize", [&] {
        modErroHandling::subSetLastStep(L"Initializing the dropdown actions class");
        // Stopping here leaves the menu pointers null and the recipient list empty, which is why
        // the other methods test them before use.
        if (!tec()) return;
        objSenderDropdowns = std::make_unique<cSingleUserDropDowns>();
        objMultiDropdowns = std::make_unique<cMultiUserDropdowns>();
        // Menu number n sits at index n - 1; AddButtons and AddRecipient both count on this.
        for (int n = 1; n <= kRecipientMenus; ++n) colRecipientMenus.push_back(std::make_unique<cSingleUserDropDowns>());
        objBodyMenu = std::make_unique<cBodyActions>();
        if (blnSendFileActionExists()) objAttachmentMenu = std::make_unique<cAttachmentActions>();
    });
}

void cDropDownActions::AddDropdown(const LateObject& controls, bool reconnect) {
    shared::guarded(L"cDropDownActions.AddDropdown", [&] {
        modErroHandling::subSetLastStep(L"Adding dropdown actions to control");
        // A failed lookup is ignored and leaves the popup empty, so the code below adds a new one.
        // A popup that is already held is kept, which prevents a second one on the bar.
        if (reconnect)
            shared::ignoring_errors([&] { cmbDropdownPopup = controls.object(L"Item", {Variant(kDropDownPosition)}); });
        if (cmbDropdownPopup) return;
        cmbDropdownPopup = add_popup(controls);
        cmbDropdownPopup.put(L"Width", Variant(kDropDownWidth));
        cmbDropdownPopup.put(L"Caption", Variant(kDropDownTitle));
        // Visible but disabled until subSetDropdownCaption enables it for a contact.
        cmbDropdownPopup.put(L"Enabled", Variant(false));
        cmbDropdownPopup.put(L"Visible", Variant(true));
    });
}

void cDropDownActions::AddButtons(bool& reconnect, bool in_contact) {
    shared::ignoring_errors([&] {
        modErroHandling::subSetLastStep(L"Adding buttons to the dropdowns collection");
        const LateObject controls = cmbDropdownPopup.object(L"Controls");
        if (!controls || !objSenderDropdowns) return;
        // The sender entries go in first because the position of the recipient popups is reckoned
        // from their number.
        objSenderDropdowns->AddButtons(controls, LateObject(), reconnect, in_contact);
        long n = 0;
        for (const auto& menu : colRecipientMenus) {
            ++n;
            LateObject popup;
            if (!reconnect) {
                popup = add_popup(controls);
                // The number is a stand-by caption; AddRecipient replaces it with the recipient's
                // name before showing the popup.
                popup.put(L"Caption", Variant(std::to_wstring(n)));
                popup.put(L"Visible", Variant(false));
                if (n == 1) popup.put(L"BeginGroup", Variant(true));
            } else {
                // The recipient popups follow directly on the sender buttons. With 6 sender
                // buttons, recipient 1 is item 7 and recipient 2 is item 8.
                popup = controls.object(
                    L"Item", {Variant(n + static_cast<long>(objSenderDropdowns->m_colButtons.size()))});
            }
            menu->AddButtons(popup.object(L"Controls"), popup, reconnect, in_contact);
        }
        // The placeholder has to exist before AddButtons, which puts the body entries inside it.
        objBodyMenu->AddPlaceHolder(controls, reconnect);
        // May clear reconnect when its entries must be rebuilt; the attachment and multi-contact
        // menus below then receive false as well.
        objBodyMenu->AddButtons(reconnect);
        if (blnSendFileActionExists() && objAttachmentMenu) {
            objAttachmentMenu->AddPlaceHolder(controls, reconnect);
            objAttachmentMenu->AddButtons(reconnect);
        }
        objMultiDropdowns->AddButtons(controls, reconnect);
    });
}

void cDropDownActions::subSetDropdownCaption(const std::wstring& text, bool enabled) {
    shared::ignoring_errors([&] {
        modErroHandling::subSetLastStep(L"Setting caption of main dropdown to " + text);
        cmbDropdownPopup.put(L"Caption", Variant(padded_dropdown_caption(text)));
        cmbDropdownPopup.put(L"Enabled", Variant(enabled));
        cmbDropdownPopup.put(L"Visible", Variant(true));
    });
}

std::shared_ptr<cQuickLaunchButton> cDropDownActions::DefaultDropdown() const {
    std::shared_ptr<cQuickLaunchButton> result;
    shared::ignoring_errors([&] {
        modErroHandling::subSetLastStep(L"Finding the default action for this user");
        if (objSenderDropdowns)
            for (const auto& button : objSenderDropdowns->m_colButtons) {
                if (!button->ofbButton() || !button->ofbButton().flag(L"Visible")) continue;
                // Remembers the first visible entry as a fallback while the search goes on. If A
                // and B are visible and only B is a default candidate, B wins; if neither is one,
                // A is returned.
                if (!result) result = button;
                if (button->mobjAction && is_default_candidate(button->mobjAction.number(L"ID"))) {
                    result = button;
                    // Leaves the lambda only; the method still returns the result at its end.
                    return;
                }
            }
        if (!result && objMultiDropdowns) result = objMultiDropdowns->DefaultAction();
    });
    return result;
}

LateObject cDropDownActions::AddRecipient(const std::wstring& name, const std::wstring& address,
                                          const std::wstring& prefix, int number, const std::wstring& topic,
                                          LateObject& contact) {
    LateObject result;
    bool handed_back = true;
    shared::guarded(L"cDropDownActions.AddRecipient", [&] {
        modErroHandling::subSetLastStep(L"Adding new recipient " + name + L" " + std::to_wstring(number));
        if (!contact) {
            const kit::com::ComPtr<IABContact> found = modTolvoCommands::fncGetABContact(address, name);
            if (found) contact = LateObject(kit::com::ComPtr<IDispatch>(found.get()));
        }
        // A number of zero or below touches no menu, but the contact is still looked up and handed
        // back.
        if (contact && number > 0) {
            if (number > static_cast<int>(colRecipientMenus.size())) {
                // With ten menus, number 11 gives an empty result and the caller's contact is left
                // as it was.
                handed_back = false;
                return;
            }
            cSingleUserDropDowns& menu = *colRecipientMenus[static_cast<std::size_t>(number - 1)];
            menu.strTopic = topic;
            menu.ShowHideButtons(contact);
            if (menu.ofpControlsPopup) {
                menu.ofpControlsPopup.put(L"Caption", Variant(recipient_caption(name, prefix)));
                menu.ofpControlsPopup.put(L"Visible", Variant(true));
                menu.ofpControlsPopup.put(L"Enabled", Variant(true));
            }
        }
        result = contact;
    });
    if (handed_back) contact.reset();
    return result;
}

void cDropDownActions::HideRecipients() {
    shared::guarded(L"cDropDownActions.HideRecipients", [&] {
        modErroHandling::subSetLastStep(L"Hiding all recipient popups");
        for (const auto& menu : colRecipientMenus) {
            // The popup is empty until AddButtons has run. The entries inside are hidden as well
            // as the popup, so none of the last recipient's remain visible when it is shown again.
            if (menu->ofpControlsPopup) menu->ofpControlsPopup.put(L"Visible", Variant(false));
            menu->HideAll();
        }
    });
}

void cDropDownActions::NothingValidSelected(bool change_caption) {
    shared::ignoring_errors([&] {
        modErroHandling::subSetLastStep(L"Clearing the value of the dropdown");
        if (!cmbDropdownPopup) return;
        // The popup stays on the bar, greyed out, so the bar keeps its layout while nothing usable
        // is selected.
        cmbDropdownPopup.put(L"Enabled", Variant(false));
        cmbDropdownPopup.put(L"Visible", Variant(true));
        // With change_caption false the last contact's caption remains readable on the disabled
        // popup.
        if (change_caption) cmbDropdownPopup.put(L"Caption", Variant(idle_dropdown_caption()));
        if (objSenderDropdowns) objSenderDropdowns->HideAll();
        if (objMultiDropdowns) objMultiDropdowns->HideAll();
        HideRecipients();
        HideAttachments();
        hideBody();
    });
}

void cDropDownActions::ShowAttachments(const LateObject& attachments) {
    if (objAttachmentMenu) shared::ignoring_errors([&] { objAttachmentMenu->ShowHideButtons(attachments); });
}

void cDropDownActions::HideAttachments() {
    if (!objAttachmentMenu) return;
    shared::ignoring_errors([&] {
        // ShowHideButtons turns the placeholder on but does not turn it off, so an item without
        // attachments needs this call to lose the sub-menu.
        objAttachmentMenu->HidePlaceHolder();
        objAttachmentMenu->HideButtons();
    });
}

void cDropDownActions::ShowBody(const LateObject& contact) {
    if (objBodyMenu) shared::ignoring_errors([&] { objBodyMenu->ShowHideButtons(contact); });
}

void cDropDownActions::hideBody() {
    if (!objBodyMenu) return;
    shared::ignoring_errors([&] {
        // As with the attachments, showing the body menu does not hide its placeholder again; this
        // does.
        objBodyMenu->HidePlaceHolder();
        objBodyMenu->HideButtons();
    });
}

}  // namespace addin::toolbars
