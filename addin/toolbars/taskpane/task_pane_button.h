// cTaskPaneButton: one entry of an inspector's task pane. Either an action entry, an
// ActionButton on the pane bound to one action of the e-mail component and to a contact
// or a contact collection, whose click runs the action under the toolbar buttons' click
// rules (with the task pane's differences); or a drop-down entry, an optional separator
// and an ActionsMenu whose arrow opens a temporary popup command bar "TTPP_" & n with
// the contact's actions.
//
// An entry keeps the names of the controls it put on the pane; its clean-up takes them
// off again, so that a family built anew for the next analysis starts at the top.
//
// Outlook's user-interface thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/com/event_sink.h"
#include "shared/runtime/late_object.h"

namespace addin::taskpane {

// What the entries need of their toolbar controller (cToolbar).
class TaskPaneToolbar {
public:
    // objTaskPane.ContentControl: the pane, or none.
    virtual shared::LateObject pane() const = 0;
    // objCurrentItem: the open item.
    virtual shared::LateObject current_item() const = 0;

protected:
    ~TaskPaneToolbar() = default;
};

class cTaskPaneButton : public std::enable_shared_from_this<cTaskPaneButton> {
public:
    cTaskPaneButton();
    ~cTaskPaneButton();

    shared::LateObject objAction;
    shared::LateObject objPopupCommandBar;
    shared::LateObject objOneContact;
    shared::LateObject objCollContacts;
    std::wstring strExtraData;
    std::wstring strTopic;
    shared::LateObject objSafeAttachment;
    // The owning controller; it outlives its entries (it cleans them up when it closes).
    TaskPaneToolbar* objParentToolbar = nullptr;
    shared::LateObject objActionButton;

    void subCleanup();
    void subCreatePopup(const shared::LateObject& inspector, const shared::LateObject& contact);
    // A drop-down for the phone numbers of the message body (held by one contact); a
    // separator above it unless an attachment drop-down stands right above.
    void subCreateBodyPopup(const shared::LateObject& inspector, const shared::LateObject& body_contact,
                            bool after_attachments);
    void subAddCurrContact(const shared::LateObject& value);
    void subLoadFromAction(const shared::LateObject& action, const std::wstring& strCurrExtraData);
    void objActionButton_Click();
    void DisableButton();
    void Remove();

    // A separator the family added for this entry, removed with it.
    void keep_pane_control(const std::wstring& name) { pane_controls_.push_back(name); }

private:
    struct PopupEntry;

    void fncCreatePopupCommandBar(const shared::LateObject& inspector);
    bool fncIsAppointment() const;
    // Adds one of the popup's command-bar buttons for an action of the contact.
    void add_popup_entry(const shared::LateObject& action, const shared::LateObject& contact);
    // The popup's buttons: the contact's actions.
    void fill_popup(const shared::LateObject& contact);
    void run_with(const shared::LateObject& contact_or_collection);
    void topic_rule();
    void not_enough(long id) const;
    void remove_pane_controls();

    bool blnForCollection = false;
    kit::com::AdvisedSink click_;
    std::vector<std::wstring> pane_controls_;
    std::vector<std::unique_ptr<PopupEntry>> popup_entries_;
};

}  // namespace addin::taskpane
