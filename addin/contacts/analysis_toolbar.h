// The toolbar of one Outlook window as the item analysis, the body numbers and the call
// buttons reach it: the toolbar code implements it over its controller (cToolbar) and its
// button families, and hands the list of every window's toolbar to the contacts code
// through `set_analysis_toolbars`. What the analysis found stays readable as plain data
// in `AnalysisResults` (item_analysis.h); these calls tell the toolbar when to show it.
//
// Every operation has a default that does nothing, so a toolbar without a family (a task
// pane without a drop-down, say) answers as "not there".
//
// Outlook's user-interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "TolvoEmailComponent.h"
#include "kit/com/com_ptr.h"
#include "shared/runtime/late_object.h"

namespace addin::contacts {

using kit::com::ComPtr;

class AnalysisToolbar {
public:
    virtual ~AnalysisToolbar() = default;

    // cToolbar: IsTaskPane, IsValid, objCurrentItem, objTaskPane.
    virtual bool IsTaskPane() const { return false; }
    virtual bool IsValid() const { return true; }
    virtual shared::LateObject current_item() const { return nullptr; }
    virtual shared::LateObject task_pane() const { return nullptr; }
    // cToolbar: NothingValidSelected (stops the timers, releases the item and the analysis),
    // EnableMultiSelect, subStopTimers, the step timer switched on again.
    virtual void NothingValidSelected() {}
    virtual void EnableMultiSelect() {}
    virtual void subStopTimers() {}
    virtual void enable_step_timer() {}
    // GlobalVariables: blnSendFileActionExists, blnRebuildButtons cleared, and the
    // placeholder collection objABDummyContacts (built by subCreateDummyContacts when none).
    virtual bool send_file_action_exists() const { return false; }
    virtual void clear_rebuild_flag() {}
    virtual ComPtr<IABContactsCollection> dummy_contacts() { return nullptr; }
    // cToolbar: subSetDefaultAction and subSetDDCaption.
    virtual void subSetDefaultAction(bool enable) { (void)enable; }
    virtual void subSetDDCaption(bool enable) { (void)enable; }

    // The contact drop-down (objDropDowns); false when the toolbar has none.
    virtual bool has_drop_down() const { return false; }
    virtual void drop_down_nothing_valid_selected(bool reset_caption) { (void)reset_caption; }
    virtual void hideBody() {}
    virtual void ShowBody(IABContact* found) { (void)found; }
    virtual void HideAttachments() {}
    virtual void ShowAttachments(const shared::LateObject& attachments) { (void)attachments; }
    // The sender menu (objSenderDropdowns): its topic, then ShowHideButtons with the contact.
    virtual void show_sender(IABContact* contact, const std::wstring& topic) {
        (void)contact;
        (void)topic;
    }
    // The drop-down's main popup enabled, and the multi-contact menu's Enable.
    virtual void enable_drop_down_popup() {}
    virtual void enable_multi_menu(IABContactsCollection* contacts, const std::wstring& topic) {
        (void)contacts;
        (void)topic;
    }
    // Whether the main popup shows any entry; the default-action button's width nudged so
    // that Office redraws the bar.
    virtual bool has_visible_drop_down_entry() const { return true; }
    virtual void nudge_default_action() {}

    // The quick-launch row (objQuickLaunchButtons); false when the toolbar has none.
    virtual bool has_quick_launch() const { return false; }
    virtual void EnableProperQuickLaunchButtons(IABContact* contact, IABContactsCollection* contacts,
                                                const std::wstring& topic) {
        (void)contact;
        (void)contacts;
        (void)topic;
    }
    virtual void UpdateCallButton(bool in_call) { (void)in_call; }

    // The task-pane buttons (objTaskPaneButtons).
    virtual void AddContactButtons(IABContact* contact, bool is_contact_item) {
        (void)contact;
        (void)is_contact_item;
    }
    virtual void AddAttachmentsDropdown(const shared::LateObject& inspector, const shared::LateObject& attachments) {
        (void)inspector;
        (void)attachments;
    }
    virtual void AddCollectionButtons() {}
    virtual void AddBodyDropdown(const shared::LateObject& inspector, IABContact* found) {
        (void)inspector;
        (void)found;
    }
};

// frmDummy::colAllToolbars as the contacts code sees it: every registered toolbar, in
// registration order (an entry may be null). None until the toolbar code sets it.
void set_analysis_toolbars(std::function<std::vector<std::shared_ptr<AnalysisToolbar>>()> all);
std::vector<std::shared_ptr<AnalysisToolbar>> analysis_toolbars();

}  // namespace addin::contacts
