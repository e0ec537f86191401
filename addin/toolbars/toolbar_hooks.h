// What the toolbars need of the add-in's core: its settings owner's error state and
// version, the running control number, the rebuild flag, the timer form, the uninstall
// command and the refresh of the windows after the settings dialog. The add-in object
// fills these in at start-up; until then every hook answers as "nothing there": no
// settings owner, not in error mode, may not proceed, no timers.
//
// Outlook's user-interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace addin {
class ImageListControl;
class TimerControl;
}

namespace addin::toolbars {

class cToolbar;
class ItemAnalysis;

// The settings owner's error states (intErrorState).
inline constexpr short kStateNone = 0;
inline constexpr short kStateClientNotFound = 1;
inline constexpr short kStateComponentsMissing = 2;
inline constexpr short kStateForcedUpgrade = 4;
inline constexpr short kStateLoading = 5;

struct ToolbarHooks {
    // Whether the settings owner exists (objCommonSettings is not Nothing).
    std::function<bool()> has_settings;
    // Its blnErrorMode and intErrorState, read and written.
    std::function<bool()> error_mode;
    std::function<short()> error_state;
    std::function<void(bool error_mode, short error_state)> set_error_state;
    // cSettings::ToolbarVersion.
    std::function<std::wstring()> toolbar_version;
    // modMain::fncMayProceed and modMain::fncIsBusy.
    std::function<bool()> may_proceed;
    std::function<bool()> is_busy;
    // modMain::subUninstall: asks the user, then starts the uninstaller.
    std::function<void()> uninstall;
    // frmDummy::RegisterToolbarTimer and UnregisterToolbarTimer; the form's timer control
    // of a name (null when it has none).
    std::function<void(const std::shared_ptr<cToolbar>&)> register_toolbar_timer;
    std::function<void(short)> unregister_toolbar_timer;
    std::function<TimerControl*(const std::wstring& name)> timer_control;
    // frmDummy::ImageCleaner, the form's image list (null without a form).
    std::function<ImageListControl*()> image_cleaner;
    // frmDummy::colAllToolbars, in registration order.
    std::function<std::vector<std::shared_ptr<cToolbar>>()> all_toolbars;
    // cSettings::UpdateOLSettings.
    std::function<void()> update_outlook_settings;
    // For the explorer sink whose explorer is the active one: subSelection_Reset, then
    // subSelection_Refresh.
    std::function<void()> refresh_active_explorer;
    // GlobalVariables::subCreateDummyContacts when objABDummyContacts is none.
    std::function<void()> create_dummy_contacts;
    // A new item analysis of the controller's current item (cOutlookItemAnalysis with
    // WorkStage 0, Abort False and the controller as its toolbar); null when there is none.
    std::function<std::shared_ptr<ItemAnalysis>(cToolbar&)> create_item_analysis;
};

void set_toolbar_hooks(ToolbarHooks hooks);
const ToolbarHooks& toolbar_hooks();

// The hooks' answers, with the defaults of a core that has not started.
bool has_settings();
bool error_mode();
short error_state();
void set_error_state(bool error_mode, short error_state);
bool may_proceed();

// GlobalVariables::nControlCounter: its decimal text tags a new command-bar control; the
// user adds 1 after use. Never reset.
long& nControlCounter();
// GlobalVariables::blnRebuildButtons, blnSendFileActionExists and blnCTPFactoryAvailable.
bool& blnRebuildButtons();
bool& blnSendFileActionExists();
bool& blnCTPFactoryAvailable();
// GlobalVariables::blnAddinConnected (the runtime's connection hook).
bool blnAddinConnected();

}  // namespace addin::toolbars
