/*
 * Adapts a toolbar controller to the interface the item analysis works with, turning its calls
 * into calls on the controller or its button families. Such a call locks the weak reference for
 * its own duration and checks the family it needs, so a closed window or an absent family makes it
 * do nothing or answer false or empty. The send-file flag, the rebuild flag and the placeholder
 * contacts do not depend on the controller. The run object ties one analysis to one view, and the
 * binding function offers the contacts code a view of each registered controller.
 */
#include "addin/toolbars/analysis_binding.h"

#include "addin/core/timer_control.h"
#include "addin/toolbars/action_button_hooks.h"
#include "addin/toolbars/toolbar_hooks.h"
#include "shared/runtime/guard.h"

namespace addin::toolbars {

using kit::com::ComPtr;
using kit::com::Variant;
using shared::LateObject;

namespace {

// A null pointer becomes an empty LateObject, so the methods below can pass on an absent contact
// or collection without a test of their own.
LateObject late(IDispatch* object) { return object ? LateObject(object) : LateObject(); }

}  // namespace

bool ToolbarAnalysisView::IsTaskPane() const {
    // The local shared pointer keeps the controller alive until the call returns, even if its last
    // other owner lets go meanwhile.
    const auto t = toolbar();
    return t && t->IsTaskPane();
}

bool ToolbarAnalysisView::IsValid() const {
    const auto t = toolbar();
    return t && t->IsValid();
}

LateObject ToolbarAnalysisView::current_item() const {
    const auto t = toolbar();
    return t ? t->objCurrentItem : LateObject();
}

LateObject ToolbarAnalysisView::task_pane() const {
    const auto t = toolbar();
    return t ? t->objTaskPane : LateObject();
}

void ToolbarAnalysisView::NothingValidSelected() {
    if (const auto t = toolbar()) t->NothingValidSelected();
}

void ToolbarAnalysisView::EnableMultiSelect() {
    if (const auto t = toolbar()) t->EnableMultiSelect();
}

void ToolbarAnalysisView::subStopTimers() {
    if (const auto t = toolbar()) t->subStopTimers();
}

void ToolbarAnalysisView::enable_step_timer() {
    const auto t = toolbar();
    if (t && t->timDoNextStep) t->timDoNextStep->set_Enabled(true);
}

bool ToolbarAnalysisView::send_file_action_exists() const { return blnSendFileActionExists(); }

void ToolbarAnalysisView::clear_rebuild_flag() { blnRebuildButtons() = false; }

ComPtr<IABContactsCollection> ToolbarAnalysisView::dummy_contacts() {
    // Creation comes first, so that the placeholder read next can be the one just made.
    if (toolbar_hooks().create_dummy_contacts) toolbar_hooks().create_dummy_contacts();
    // Qualified because the member of the same name hides the free function; unqualified, the name
    // would mean this method.
    const LateObject placeholder = addin::toolbars::dummy_contacts();
    ComPtr<IABContactsCollection> typed;
    // The result of the query is not checked: without the interface, typed stays null and the
    // caller gets an empty pointer.
    if (placeholder) placeholder.dispatch()->QueryInterface(IID_IABContactsCollection, typed.put_void());
    return typed;
}

void ToolbarAnalysisView::subSetDefaultAction(bool enable) {
    if (const auto t = toolbar()) t->subSetDefaultAction(enable);
}

void ToolbarAnalysisView::subSetDDCaption(bool enable) {
    if (const auto t = toolbar()) t->subSetDDCaption(enable);
}

bool ToolbarAnalysisView::has_drop_down() const {
    const auto t = toolbar();
    return t && t->objDropDowns;
}

void ToolbarAnalysisView::drop_down_nothing_valid_selected(bool reset_caption) {
    const auto t = toolbar();
    if (t && t->objDropDowns) t->objDropDowns->NothingValidSelected(reset_caption);
}

void ToolbarAnalysisView::hideBody() {
    const auto t = toolbar();
    if (t && t->objDropDowns) t->objDropDowns->hideBody();
}

void ToolbarAnalysisView::ShowBody(IABContact* found) {
    const auto t = toolbar();
    if (t && t->objDropDowns) t->objDropDowns->ShowBody(late(found));
}

void ToolbarAnalysisView::HideAttachments() {
    const auto t = toolbar();
    if (t && t->objDropDowns) t->objDropDowns->HideAttachments();
}

void ToolbarAnalysisView::ShowAttachments(const LateObject& attachments) {
    const auto t = toolbar();
    if (t && t->objDropDowns) t->objDropDowns->ShowAttachments(attachments);
}

void ToolbarAnalysisView::show_sender(IABContact* contact, const std::wstring& topic) {
    const auto t = toolbar();
    if (!t || !t->objDropDowns || !t->objDropDowns->objSenderDropdowns) return;
    // The topic is stored before the buttons are updated, so that it is already current during
    // that call.
    t->objDropDowns->objSenderDropdowns->strTopic = topic;
    t->objDropDowns->objSenderDropdowns->ShowHideButtons(late(contact));
}

void ToolbarAnalysisView::enable_drop_down_popup() {
    const auto t = toolbar();
    if (t && t->objDropDowns && t->objDropDowns->cmbDropdownPopup)
        t->objDropDowns->cmbDropdownPopup.put(L"Enabled", Variant(true));
}

void ToolbarAnalysisView::enable_multi_menu(IABContactsCollection* contacts, const std::wstring& topic) {
    const auto t = toolbar();
    if (t && t->objDropDowns && t->objDropDowns->objMultiDropdowns)
        t->objDropDowns->objMultiDropdowns->Enable(late(contacts), topic);
}

bool ToolbarAnalysisView::has_visible_drop_down_entry() const {
    const auto t = toolbar();
    if (!t || !t->objDropDowns || !t->objDropDowns->cmbDropdownPopup) return false;
    const LateObject entries = t->objDropDowns->cmbDropdownPopup.object(L"Controls");
    if (!entries) return false;
    const long count = entries.number(L"Count");
    // Office collections count from 1. The search ends at the first visible entry; with a count of
    // 0 the loop is skipped and the answer is false.
    for (long i = 1; i <= count; ++i)
        if (entries.object(L"Item", {Variant(i)}).flag(L"Visible")) return true;
    return false;
}

void ToolbarAnalysisView::nudge_default_action() {
    const auto t = toolbar();
    if (!t || !t->cmdDefaultAction) return;
    const LateObject& button = t->cmdDefaultAction;
    button.put(L"Width", Variant(button.number(L"Width") + 1));
    // Reads the width again instead of restoring a saved one: 100 becomes 101 and then 100,
    // provided the host took the first change.
    button.put(L"Width", Variant(button.number(L"Width") - 1));
}

bool ToolbarAnalysisView::has_quick_launch() const {
    const auto t = toolbar();
    return t && t->objQuickLaunchButtons;
}

void ToolbarAnalysisView::EnableProperQuickLaunchButtons(IABContact* contact, IABContactsCollection* contacts,
                                                         const std::wstring& topic) {
    const auto t = toolbar();
    if (t && t->objQuickLaunchButtons)
        t->objQuickLaunchButtons->EnableProperQuickLaunchButtons(late(contact), late(contacts), topic);
}

void ToolbarAnalysisView::UpdateCallButton(bool in_call) {
    const auto t = toolbar();
    if (t && t->objQuickLaunchButtons) t->objQuickLaunchButtons->UpdateCallButton(in_call);
}

void ToolbarAnalysisView::AddContactButtons(IABContact* contact, bool is_contact_item) {
    const auto t = toolbar();
    if (t && t->objTaskPaneButtons) t->objTaskPaneButtons->AddContactButtons(late(contact), is_contact_item);
}

void ToolbarAnalysisView::AddCollectionButtons() {
    const auto t = toolbar();
    if (t && t->objTaskPaneButtons) t->objTaskPaneButtons->AddCollectionButtons();
}

void ToolbarAnalysisView::AddAttachmentsDropdown(const LateObject& inspector, const LateObject& attachments) {
    const auto t = toolbar();
    if (t && t->objTaskPaneButtons) t->objTaskPaneButtons->AddAttachmentsDropdown(inspector, attachments);
}

void ToolbarAnalysisView::AddBodyDropdown(const LateObject& inspector, IABContact* found) {
    const auto t = toolbar();
    if (t && t->objTaskPaneButtons) t->objTaskPaneButtons->AddBodyDropdown(inspector, late(found));
}

OutlookItemAnalysisRun::OutlookItemAnalysisRun(cToolbar& toolbar) {
    // weak_from_this works only once a shared pointer owns the controller; an analysis made inside
    // the controller's constructor would get an empty reference and a view that reaches no
    // toolbar.
    analysis_.objCurrToolbar = std::make_shared<ToolbarAnalysisView>(toolbar.weak_from_this());
}

void bind_analysis_toolbars() {
    // The callback gathers the views anew at each request, so toolbars registered or removed after
    // binding are reflected; without the all_toolbars hook the list is empty.
    addin::contacts::set_analysis_toolbars([] {
        std::vector<std::shared_ptr<addin::contacts::AnalysisToolbar>> all;
        if (toolbar_hooks().all_toolbars)
            for (const auto& toolbar : toolbar_hooks().all_toolbars())
                all.push_back(toolbar ? std::make_shared<ToolbarAnalysisView>(toolbar) : nullptr);
        return all;
    });
}

}  // namespace addin::toolbars
