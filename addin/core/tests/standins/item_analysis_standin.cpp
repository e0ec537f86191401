// A stand-in for the item analysis until it is built: its one step names the item it was
// handed on the window's default-action button, as "selected: " and the contact's full
// name or the item's subject, so the window sinks can be followed from outside.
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
    }
    void DetachToolbar() override { toolbar_ = nullptr; }

private:
    cToolbar* toolbar_;
};

}  // namespace

namespace addin {

std::shared_ptr<toolbars::ItemAnalysis> new_item_analysis(cToolbar& toolbar) {
    return std::make_shared<ItemAnalysisStandin>(toolbar);
}

}  // namespace addin
