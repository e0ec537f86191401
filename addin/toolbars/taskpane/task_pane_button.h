// cTaskPaneButton: one entry of an inspector's task pane. Either an action entry, an
// ActionButton on the pane bound to one action of the e-mail component and to a contact
// or a contact collection, whose click runs the action under the toolbar buttons' click
// rules (with the task pane's differences); or a drop-down entry, an optional separator
// and an ActionsMenu whose arrow opens a temporary popup command bar "TTPP_" & n, filled
// by the toolbars' menu of a contact, of the mail's attachments or of the numbers found in
// its body (their entries on the popup itself, with the command-bar buttons' click rules).
//
// An entry keeps the names of the controls it put on the pane; its clean-up takes them
// off again, so that a family built anew for the next analysis starts at the top.
//
// Outlook's user-interface thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "addin/toolbars/contact_menus.h"
#include "addin/toolbars/found_item_menus.h"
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
    std::unique_ptr<addin::toolbars::cSingleUserDropDowns> objSingleUserDropdown;
    std::unique_ptr<addin::toolbars::cBodyActions> objBodyDropdown;
    std::unique_ptr<addin::toolbars::cAttachmentActions> objAttachmentsDropdown;
    shared::LateObject objOneContact;
    shared::LateObject objCollContacts;
    std::wstring strExtraData;
    std::wstring strTopic;
    shared::LateObject objSafeAttachment;
    // The owning controller; it outlives its entries (it cleans them up when it closes).
    TaskPaneToolbar* objParentToolbar = nullptr;
    shared::LateObject objActionButton;

    void subCleanup();
    // A drop-down for the attachments (an extended-MAPI library collection) of the mail.
    void subCreateAttachmentsPopup(const shared::LateObject& inspector, const shared::LateObject& attachments);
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
    void fncCreatePopupCommandBar(const shared::LateObject& inspector);
    bool fncIsAppointment() const;
    // The popup's controls, or none.
    shared::LateObject popup_controls() const;
    // The drop-down of a found-item menu below an optional separator: its name, popup, an
    // empty type and the face of `graphic_id` as picture; none when the pane failed (a
    // failure traced for `place` when `traced`).
    shared::LateObject add_found_items_dropdown(const wchar_t* place, bool traced, bool separator,
                                                const std::wstring& name, long graphic_id);
    void run_with(const shared::LateObject& contact_or_collection);
    void topic_rule();
    void not_enough(long id) const;
    void remove_pane_controls();

    bool blnForCollection = false;
    kit::com::AdvisedSink click_;
    std::vector<std::wstring> pane_controls_;
};

}  // namespace addin::taskpane
