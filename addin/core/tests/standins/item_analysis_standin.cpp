// A stand-in for the item analysis until it is built: its one step names the item it was
// handed on the window's default-action button, as "selected: " and the contact's full
// name or the item's subject, so the window sinks can be followed from outside; in a task
// pane it offers the sender of a mail (found in the address book by address) on the
// default button and with the sender's actions.
#include "addin/core/globals.h"
#include "addin/core/settings_owner.h"
#include "addin/core/toolbar_services.h"
#include "shared/runtime/guard.h"

namespace {

constexpr long kContactClass = 40;

class ItemAnalysisStandin : public addin::toolbars::ItemAnalysis {
public:
    explicit ItemAnalysisStandin(cToolbar& toolbar) : toolbar_(&toolbar) {}

    void DoNextStep() override {
        if (!toolbar_) return;
        shared::ignoring_errors([&] {
            const shared::LateObject& item = toolbar_->objCurrentItem;
            const std::wstring what = item.number(L"Class") == kContactClass ? item.text(L"FullName") : item.text(L"Subject");
            if (toolbar_->cmdDefaultAction)
                toolbar_->cmdDefaultAction.put(L"TooltipText", kit::com::Variant(L"selected: " + what));
        });
        shared::ignoring_errors([&] { offer_sender(); });
    }
    void DetachToolbar() override { toolbar_ = nullptr; }

private:
    // As the analysis updates the sender in a task pane: the default button names the
    // sender with its status icon, the sender's actions follow, the default button runs
    // the first of them.
    void offer_sender() {
        auto& family = toolbar_->objTaskPaneButtons;
        const auto settings = GlobalVariables::objCommonSettings;
        if (!toolbar_->IsTaskPane() || !family || !family->colButtons.empty() || !settings) return;
        const shared::LateObject sender = settings->objTEC.object(L"ABContacts").call_object(
            L"FindByEmail", {kit::com::Variant(toolbar_->objCurrentItem.text(L"SenderEmailAddress"))});
        if (!sender) return;
        const shared::LateObject pane = toolbar_->pane();
        const shared::LateObject action = pane.object(L"DefaultAction");
        action.put(L"caption", kit::com::Variant(sender.text(L"FullName")));
        action.put_ref(L"Picture", pane.get(L"GetStatusIcon", {kit::com::Variant(static_cast<short>(
                                                                   sender.number(L"OnlineStatus")))}));
        family->AddContactButtons(sender, false);
        toolbar_->subSetDefaultAction(false);
    }

    cToolbar* toolbar_;
};

}  // namespace

namespace addin {

std::shared_ptr<toolbars::ItemAnalysis> new_item_analysis(cToolbar& toolbar) {
    return std::make_shared<ItemAnalysisStandin>(toolbar);
}

}  // namespace addin
