/*
 * Fills one table of callbacks through which the toolbar code reaches the core's settings, timer
 * form, busy check and window sinks, then hands it over and binds the analysis toolbars. The
 * callbacks capture nothing and look up their globals at the moment of the call, so the table
 * holds no owner alive. Where a callback tests for its owner and finds none, it does nothing or
 * answers false, zero, an empty value or null.
 */
#include "addin/core/globals.h"
#include "addin/core/main_module.h"
#include "addin/core/settings_owner.h"
#include "addin/core/timer_form.h"
#include "addin/core/toolbar_services.h"
#include "addin/core/window_events.h"
#include "addin/toolbars/analysis_binding.h"
#include "addin/toolbars/toolbar_hooks.h"
#include "shared/outlook/outlook_code.h"

namespace addin {

void install_toolbar_hooks() {
    using GlobalVariables::objCommonSettings;
    toolbars::ToolbarHooks hooks;
    hooks.has_settings = [] { return static_cast<bool>(objCommonSettings); };
    // Missing settings give false here, while settings_in_error_mode() in the window sinks counts
    // them as an error; has_settings tells the two cases apart.
    hooks.error_mode = [] { return objCommonSettings && objCommonSettings->blnErrorMode; };
    hooks.error_state = [] { return objCommonSettings ? static_cast<short>(objCommonSettings->intErrorState) : short(0); };
    hooks.set_error_state = [](bool error_mode, short state) {
        if (!objCommonSettings) return;
        objCommonSettings->blnErrorMode = error_mode;
        objCommonSettings->intErrorState = state;
    };
    hooks.toolbar_version = [] { return objCommonSettings ? objCommonSettings->ToolbarVersion : std::wstring(); };
    hooks.may_proceed = [] { return modMain::fncMayProceed(); };
    hooks.is_busy = [] { return modMain::fncIsBusy(); };
    hooks.uninstall = [] { modMain::subUninstall(); };
    hooks.register_toolbar_timer = [](const std::shared_ptr<cToolbar>& toolbar) {
        GlobalVariables::timer_form().RegisterToolbarTimer(toolbar);
    };
    hooks.unregister_toolbar_timer = [](short n) {
        if (GlobalVariables::has_timer_form()) GlobalVariables::timer_form().UnregisterToolbarTimer(n);
    };
    // The pointer is borrowed: the form's map owns the control, so it is good only until that
    // control is removed.
    hooks.timer_control = [](const std::wstring& name) -> TimerControl* {
        return GlobalVariables::has_timer_form() ? GlobalVariables::timer_form().Controls(name).get() : nullptr;
    };
    hooks.image_cleaner = []() -> ImageListControl* {
        return GlobalVariables::has_timer_form() ? &GlobalVariables::timer_form().ImageCleaner() : nullptr;
    };
    // The caller gets its own list of shared pointers, so it can walk it while toolbars register
    // or unregister.
    hooks.all_toolbars = [] {
        std::vector<std::shared_ptr<cToolbar>> all;
        if (GlobalVariables::has_timer_form())
            for (const auto& entry : GlobalVariables::timer_form().colAllToolbars) all.push_back(entry.item);
        return all;
    };
    hooks.update_outlook_settings = [] {
        if (objCommonSettings) objCommonSettings->UpdateOLSettings();
    };
    hooks.refresh_active_explorer = [] {
        if (!GlobalVariables::objCalendarReactions) return;
        const shared::LateObject active = modOutlookCode::oua.object(L"ActiveExplorer");
        if (!active) return;
        // The sinks are walked from a copy: a refresh may close windows.
        const auto explorers = GlobalVariables::objCalendarReactions->colExplorers;
        for (const auto& sink : explorers)
            if (sink && sink->oueMyExplorer().is(active)) {
                // Without the reset, fncChangedSel would find the same selection key as before and
                // the refresh would end there.
                sink->subSelection_Reset();
                sink->subSelection_Refresh();
            }
    };
    hooks.create_dummy_contacts = [] {
        if (!GlobalVariables::objABDummyContacts) GlobalVariables::subCreateDummyContacts();
    };
    hooks.create_item_analysis = [](cToolbar& toolbar) -> std::shared_ptr<toolbars::ItemAnalysis> {
        return std::make_shared<toolbars::OutlookItemAnalysisRun>(toolbar);
    };
    toolbars::set_toolbar_hooks(std::move(hooks));
    toolbars::bind_analysis_toolbars();
}

}  // namespace addin
