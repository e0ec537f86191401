// cDropDownActions: the contact drop-down of a window's bar, one popup 150 wide whose
// caption names the contact of the selected or open item. It holds the sender's entries
// (the sender menu's buttons as direct entries), ten hidden recipient sub-menus, the
// sub-menu of the phone numbers found in the body, the attachment sub-menu (only when the
// e-mail component offers sending files) and the multi-contact entries at its end; it
// gives the default action the toolbar's default-action button repeats. The item
// analysis shows, captions and hides the menus as the selection changes.
//
// Outlook's user-interface thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "addin/toolbars/contact_menus.h"
#include "addin/toolbars/found_item_menus.h"
#include "shared/runtime/late_object.h"

namespace addin::toolbars {

class cDropDownActions {
public:
    // The menus, unless the e-mail component is missing (then the drop-down stays empty).
    cDropDownActions();

    std::unique_ptr<cSingleUserDropDowns> objSenderDropdowns;
    shared::LateObject cmbDropdownPopup;
    std::unique_ptr<cMultiUserDropdowns> objMultiDropdowns;

    void NothingValidSelected(bool change_caption);
    // Re-finds the popup as the bar's fourth control (reconnect) or adds it.
    void AddDropdown(const shared::LateObject& controls, bool reconnect);
    void subSetDropdownCaption(const std::wstring& text, bool enabled);
    // The first visible sender entry whose action the default button may repeat, else the
    // first visible sender entry, else the first multi-contact entry.
    std::shared_ptr<cQuickLaunchButton> DefaultDropdown() const;
    void AddButtons(bool& reconnect, bool in_contact);
    void ShowAttachments(const shared::LateObject& attachments);
    void HideAttachments();
    void ShowBody(const shared::LateObject& contact);
    void hideBody();
    // Shows recipient menu `number` (1 to 10) for the contact, found by address or name
    // when none is given; the contact is handed back as the result, and `contact` emptied.
    shared::LateObject AddRecipient(const std::wstring& name, const std::wstring& address, const std::wstring& prefix,
                                    int number, const std::wstring& topic, shared::LateObject& contact);
    void HideRecipients();

    const std::vector<std::unique_ptr<cSingleUserDropDowns>>& recipient_menus() const noexcept {
        return colRecipientMenus;
    }
    cAttachmentActions* attachment_menu() const noexcept { return objAttachmentMenu.get(); }
    cBodyActions* body_menu() const noexcept { return objBodyMenu.get(); }

private:
    std::vector<std::unique_ptr<cSingleUserDropDowns>> colRecipientMenus;
    std::unique_ptr<cAttachmentActions> objAttachmentMenu;
    std::unique_ptr<cBodyActions> objBodyMenu;
};

}  // namespace addin::toolbars
