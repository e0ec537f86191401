// The action menus of one contact and of several: cSingleUserDropDowns holds a button per
// drop-down action of the e-mail component (but the multi-contact and call-out ones) and
// seven phone-number buttons, and shows for one address-book contact the actions that
// apply to it, its presence on the call entry and up to six of its callable numbers;
// cMultiUserDropdowns holds conference call, multichat and send message for several
// contacts. The contact drop-down has eleven single-contact menus (the sender's and ten
// recipients') and one multi-contact menu.
//
// Outlook's user-interface thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "addin/toolbars/quick_launch_button.h"
#include "shared/runtime/late_object.h"

namespace addin::toolbars {

using ButtonList = std::vector<std::shared_ptr<cQuickLaunchButton>>;

class cSingleUserDropDowns {
public:
    cSingleUserDropDowns();

    // The action buttons, then the phone-number buttons.
    ButtonList m_colButtons;
    // The sub-menu that holds the buttons; Nothing for the sender's menu.
    shared::LateObject ofpControlsPopup;
    // The chat topic the chat entry gets when the menu is shown.
    std::wstring strTopic;

    void subRemoveButtons();
    // Makes the buttons' controls in `controls` (first build) or binds them to its
    // controls in order (reconnect; cleared when the controls are fewer than the buttons
    // and there is no sub-menu).
    void AddButtons(const shared::LateObject& controls, const shared::LateObject& popup, bool& reconnect,
                    bool in_contact);
    void Disable();
    void ShowHideButtons(const shared::LateObject& contact);
    void HideAll();

private:
    bool IsActionExisted(long id) const;
};

class cMultiUserDropdowns {
public:
    cMultiUserDropdowns();

    void AddButtons(const shared::LateObject& controls, bool& reconnect);
    // Shows the buttons that apply to the collection (all of them for Nothing); true when
    // one was enabled.
    bool Enable(const shared::LateObject& collection, const std::wstring& topic);
    void subDisable();
    std::shared_ptr<cQuickLaunchButton> DefaultAction() const;
    void HideAll();

    const ButtonList& buttons() const noexcept { return colMultiButtons; }

private:
    void subRequestButtons();

    ButtonList colMultiButtons;
};

// Hides the controls of the buttons, ignoring failures.
void hide_button_controls(const ButtonList& buttons);

}  // namespace addin::toolbars
