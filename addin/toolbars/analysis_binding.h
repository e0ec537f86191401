// The item analysis of the Outlook contacts bound to the toolbar controllers: a
// controller's selection timer starts a cOutlookItemAnalysis whose toolbar is this
// controller seen through the analysis' own interface (AnalysisToolbar), and the contacts
// code reaches every registered controller (for the call buttons) the same way.
//
// The view holds its controller weakly: the controller owns the analysis, and the analysis
// must not keep a closed window's controller alive. A view whose controller is gone
// answers as a toolbar without families.
//
// Outlook's user-interface thread only.
#pragma once

#include <memory>

#include "addin/contacts/analysis_toolbar.h"
#include "addin/contacts/item_analysis.h"
#include "addin/toolbars/toolbar.h"

namespace addin::toolbars {

class ToolbarAnalysisView : public addin::contacts::AnalysisToolbar {
public:
    explicit ToolbarAnalysisView(std::weak_ptr<cToolbar> toolbar) : toolbar_(std::move(toolbar)) {}

    bool IsTaskPane() const override;
    bool IsValid() const override;
    shared::LateObject current_item() const override;
    shared::LateObject task_pane() const override;
    void NothingValidSelected() override;
    void EnableMultiSelect() override;
    void subStopTimers() override;
    void enable_step_timer() override;
    bool send_file_action_exists() const override;
    void clear_rebuild_flag() override;
    kit::com::ComPtr<IABContactsCollection> dummy_contacts() override;
    void subSetDefaultAction(bool enable) override;
    void subSetDDCaption(bool enable) override;

    bool has_drop_down() const override;
    void drop_down_nothing_valid_selected(bool reset_caption) override;
    void hideBody() override;
    void ShowBody(IABContact* found) override;
    void HideAttachments() override;
    void ShowAttachments(const shared::LateObject& attachments) override;
    void show_sender(IABContact* contact, const std::wstring& topic) override;
    void enable_drop_down_popup() override;
    void enable_multi_menu(IABContactsCollection* contacts, const std::wstring& topic) override;
    bool has_visible_drop_down_entry() const override;
    void nudge_default_action() override;

    bool has_quick_launch() const override;
    void EnableProperQuickLaunchButtons(IABContact* contact, IABContactsCollection* contacts,
                                        const std::wstring& topic) override;
    void UpdateCallButton(bool in_call) override;

    void AddContactButtons(IABContact* contact, bool is_contact_item) override;
    void AddCollectionButtons() override;
    void AddAttachmentsDropdown(const shared::LateObject& inspector, const shared::LateObject& attachments) override;
    void AddBodyDropdown(const shared::LateObject& inspector, IABContact* found) override;

private:
    std::shared_ptr<cToolbar> toolbar() const { return toolbar_.lock(); }
    std::weak_ptr<cToolbar> toolbar_;
};

// The analysis a controller runs: one cOutlookItemAnalysis over the controller's view.
class OutlookItemAnalysisRun : public ItemAnalysis {
public:
    explicit OutlookItemAnalysisRun(cToolbar& toolbar);
    void DoNextStep() override { analysis_.DoNextStep(); }
    void DetachToolbar() override { analysis_.DetachToolbar(); }
    const addin::contacts::AnalysisResults& results() const { return analysis_.results(); }

private:
    cOutlookItemAnalysis analysis_;
};

// Every registered controller (the toolbar hooks' all_toolbars) as the contacts code sees
// them; installed by the add-in core with the other hooks.
void bind_analysis_toolbars();

}  // namespace addin::toolbars
