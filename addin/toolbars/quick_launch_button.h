// cQuickLaunchButton: one command-bar button bound to one action of the e-mail component
// and to the contact or the contact collection of the current item; the building block
// of the quick-launch row and of every menu of the contact drop-down. It makes its
// control in the controls it is given, dresses it from the action (caption, picture,
// tooltip), is enabled for a contact or a collection and disabled again by its owner,
// and on a click gathers the contacts the action needs, checks them and runs the action
// inside the add-in's busy lock, or carries out the contact command the add-in does
// itself. A disabled button stays clickable for Office, but its click does nothing.
//
// Releasing the object lets go of its control without deleting it; Remove deletes it.
//
// Outlook's user-interface thread only.
#pragma once

#include <memory>
#include <string>

#include "addin/toolbars/button_click.h"
#include "shared/runtime/late_object.h"

namespace addin::toolbars {

class cQuickLaunchButton : public std::enable_shared_from_this<cQuickLaunchButton> {
public:
    // A button that is active with nothing bound.
    static std::shared_ptr<cQuickLaunchButton> create(shared::LateObject action = {});
    cQuickLaunchButton(const cQuickLaunchButton&) = delete;
    cQuickLaunchButton& operator=(const cQuickLaunchButton&) = delete;

    shared::LateObject mobjAction;
    shared::LateObject objOneContact;
    shared::LateObject objCollContacts;
    // The action's input: empty, the file name of an attachment entry, or "IN_CALL"
    // while the call button stands for hanging up.
    std::wstring strExtraData;
    // The chat topic, set by the row or menu that enables the button.
    std::wstring strTopic;
    // The extended-MAPI attachment a send-file entry sends.
    shared::LateObject objSafeAttachment;

    // The command-bar control, whose clicks this button receives once bound.
    const shared::LateObject& ofbButton() const noexcept { return ofbButton_; }
    void set_ofbButton(const shared::LateObject& control);

    // Binds one address-book contact (Nothing binds nothing); anything else is an error
    // for the central handler.
    void subAddCurrContact(const shared::LateObject& contact);
    // Binds the action; a menu entry (drop_down) gets a new control with the action's
    // caption, an icon button a control 20 wide unless it has one already.
    void subLoadFromAction(const shared::LateObject& action, const shared::LateObject& controls, bool drop_down,
                           const std::wstring& extra_data, bool begin_group);
    // The click rules; CancelDefault becomes True once the action ran.
    void ofbButton_Click(const shared::LateObject& ctrl, bool& cancel_default);
    // Binds a contact (IABContact) or a collection and shows the button active; Nothing
    // only lets go of the bound contacts. (Taken by value: it may be this button's own.)
    void EnableButton(shared::LateObject contacts);
    void DisableButton();
    // Lets go of action and contacts and deletes the control.
    void Remove();

    bool active() const noexcept { return blnActive_; }

private:
    explicit cQuickLaunchButton(shared::LateObject action) : mobjAction(std::move(action)) {}
    void subAddButton(const shared::LateObject& controls, bool begin_group);
    // The status picture of the contact's client name on the control.
    void put_presence_picture(const shared::LateObject& contact);
    // Runs the bound action for one target with the extra data given.
    void run_with(const shared::LateObject& target, const std::wstring& extra);
    void run_single_contact(long effective_id, bool gathered);
    void apply_topic_rule();
    void show_not_enough(long action_id);

    shared::LateObject ofbButton_;
    ButtonClick click_;
    bool blnActive_ = true;
};

}  // namespace addin::toolbars
