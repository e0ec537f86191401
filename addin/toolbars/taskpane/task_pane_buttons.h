// cTaskPaneButtons: the task-pane family of one inspector's toolbar controller, the
// entries (cTaskPaneButton) of the pane in the order the item analysis adds them: the
// actions of a contact, the actions for the open item's contacts together, and the
// drop-downs of a contact, of the mail's attachments and of the numbers in its body. Its clean-up takes every entry's controls off the pane.
//
// Outlook's user-interface thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "addin/toolbars/taskpane/task_pane_button.h"
#include "shared/runtime/late_object.h"

namespace addin::taskpane {

class cTaskPaneButtons {
public:
    ~cTaskPaneButtons();

    std::vector<std::shared_ptr<cTaskPaneButton>> colButtons;
    // The owning controller, set by it when it creates the family.
    TaskPaneToolbar* objParentToolbar = nullptr;
    std::wstring strTopic;
    bool bBody = false;
    bool bAttachments = false;

    void subCleanup();
    void subRemoveButtons();
    void AddButtons();
    void Disable();
    // Only when an attachment is not a picture shown inside the HTML body.
    void AddAttachmentsDropdown(const shared::LateObject& inspector, const shared::LateObject& attachments);
    void AddBodyDropdown(const shared::LateObject& inspector, const shared::LateObject& body_contact);
    void AddCollectionButtons();
    void AddContactSubmenu(const shared::LateObject& inspector, const shared::LateObject& contact);
    void AddContactButtons(const shared::LateObject& contact, bool blnIsContactItem);
    void HideAll();

private:
    std::shared_ptr<cTaskPaneButton> new_entry();
};

}  // namespace addin::taskpane
