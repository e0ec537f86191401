// cQuickLaunchButtons: the row of icon buttons on a window's bar, one per quick-launch
// action of the e-mail component in its order, from the bar's fifth control on (the Tools
// menu, the default-action button and the contact drop-down come first). It makes or
// re-attaches its controls, is enabled for the analysed contact or collection or for a
// multiple selection, and swaps its call button to the hang-up and back as calls begin
// and end.
//
// Outlook's user-interface thread only.
#pragma once

#include <memory>
#include <vector>

#include "addin/toolbars/quick_launch_button.h"
#include "shared/runtime/late_object.h"

namespace addin::toolbars {

class cQuickLaunchButtons {
public:
    // The row's buttons without controls, from the e-mail component's quick-launch list; a
    // row that cannot be made goes to the central error handler.
    cQuickLaunchButtons();

    void UpdateCallButton(bool in_call);
    // Creates the controls, or re-attaches the bar's controls from the fifth on when the
    // bar holds exactly the row (reconnect); any other count rebuilds the row and clears
    // reconnect.
    void AddButtons(const shared::LateObject& controls, bool& reconnect);
    void DisableButtons();
    void EnableProperQuickLaunchButtons(const shared::LateObject& contact, const shared::LateObject& collection,
                                        const std::wstring& topic);
    void EnableMultiSelect();

    // In the quick-launch order.
    const std::vector<std::shared_ptr<cQuickLaunchButton>>& buttons() const noexcept { return buttons_; }

private:
    // Fills the row from a fresh quick-launch list; false when it could not.
    bool create_buttons();

    std::vector<std::shared_ptr<cQuickLaunchButton>> buttons_;
    bool created_ = false;
    shared::LateObject objLastContact;
    shared::LateObject objLastCollection;
    bool blnMultiSelect = false;
    // The controls of the bar the row stands on.
    shared::LateObject controls_;
};

}  // namespace addin::toolbars
