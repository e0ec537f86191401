// The menus of what the current e-mail holds: cAttachmentActions offers one send-file
// entry per attachment (at most 50; pictures shown inside the HTML body are left out),
// cBodyActions one call entry per phone number found in the message body (at most 20).
// Each works in sub-menu mode (the contact drop-down: a placeholder popup captioned with a
// language text holds the entries) or, with bNoSubMenu set before its placeholder is
// added, in no-sub-menu mode (the task pane: the entries stand on the bar of the controls
// given, and every control of that bar counts as the menu's).
//
// Outlook's user-interface thread only.
#pragma once

#include <string>

#include "addin/toolbars/contact_menus.h"
#include "shared/runtime/late_object.h"

namespace addin::toolbars {

class cAttachmentActions {
public:
    // Fifty entries bound to the send-file action.
    cAttachmentActions();

    bool bNoSubMenu = false;

    void AddPlaceHolder(const shared::LateObject& controls, bool reconnect);
    void HidePlaceHolder();
    void subRemoveButtons();
    void HideButtons();
    void AddButtons(bool& reconnect);
    // One visible entry per attachment that the user can send, captioned with its file
    // name; the entries beyond are hidden.
    void ShowHideButtons(const shared::LateObject& attachments);

    const ButtonList& buttons() const noexcept { return colAttachmentButtons; }
    const shared::LateObject& placeholder() const noexcept { return ofpPlaceHolder; }

private:
    void create_buttons();

    shared::LateObject ofbTargetBar;
    shared::LateObject ofpPlaceHolder;
    ButtonList colAttachmentButtons;
};

class cBodyActions {
public:
    // Twenty entries bound to the call-out action.
    cBodyActions();

    bool bNoSubMenu = false;

    void AddPlaceHolder(const shared::LateObject& controls, bool reconnect);
    void HidePlaceHolder();
    void subRemoveButtons();
    void AddButtons(bool& reconnect);
    // One visible entry per call-out action of the contact made from the body's numbers.
    void ShowHideButtons(const shared::LateObject& contact);
    // Hides the entries (as the attachment menu does).
    void HideButtons();

    const ButtonList& buttons() const noexcept { return colBodyButtons; }
    const shared::LateObject& placeholder() const noexcept { return ofpPlaceHolder; }

private:
    void create_buttons();

    shared::LateObject ofbTargetBar;
    shared::LateObject ofpPlaceHolder;
    ButtonList colBodyButtons;
};

}  // namespace addin::toolbars
