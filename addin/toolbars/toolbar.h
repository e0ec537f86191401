// cToolbar: the toolbar controller of one Outlook explorer or inspector. In command-bar
// mode it builds the window's bar "Tolvo Toolbar for Outlook" (the Tools menu and the
// default-action button; in error mode the one error button instead), delays the
// analysis of the selected item 400 ms after the last selection change, runs its steps
// every 50 ms, and rebuilds the bar when the client's language changes (checked every
// 1.5 s, never while an action runs). The three timers are controls of the add-in's
// hidden timer form, which binds them through SetupTimers.
//
// Outlook's user-interface thread only.
#pragma once

#include <memory>
#include <string>

#include "addin/toolbars/button_click.h"
#include "addin/toolbars/drop_down_actions.h"
#include "addin/toolbars/error_toolbar.h"
#include "addin/toolbars/left_drop_downs.h"
#include "addin/toolbars/quick_launch_buttons.h"
#include "addin/toolbars/taskpane/task_pane_buttons.h"
#include "kit/com/event_sink.h"
#include "shared/runtime/late_object.h"

namespace addin {
class TimerControl;
}

namespace addin::toolbars {

// The step-by-step analysis of the current item that a controller runs (the item analysis
// of the Outlook contacts); the controller calls DoNextStep on each step tick, and the
// analysis switches the step timer on again while steps remain.
class ItemAnalysis {
public:
    virtual ~ItemAnalysis() = default;
    virtual void DoNextStep() = 0;
    // The window is closing: the analysis lets go of its controller.
    virtual void DetachToolbar() = 0;
};

class cToolbar : public std::enable_shared_from_this<cToolbar>, public addin::taskpane::TaskPaneToolbar {
public:
    // A controller registered with the timer form, its language remembered.
    static std::shared_ptr<cToolbar> create();
    ~cToolbar();
    cToolbar(const cToolbar&) = delete;
    cToolbar& operator=(const cToolbar&) = delete;

    std::unique_ptr<cLeftDropDowns> objLeftDD;
    std::unique_ptr<cDropDownActions> objDropDowns;
    std::unique_ptr<cQuickLaunchButtons> objQuickLaunchButtons;
    std::wstring strEntryID;
    long m_nLastItemSize = 0;
    bool blnInspector = false;
    shared::LateObject ofbCommandBar;
    std::wstring objItemType;
    shared::LateObject objCurrentItem;
    std::unique_ptr<cErrorToolbar> objErrorButton;
    shared::LateObject objTaskPane;
    std::shared_ptr<ItemAnalysis> objItemAnalyzer;
    short nUniqueTimerID = -1;
    TimerControl* timLangChange = nullptr;
    TimerControl* timDoSelectionChange = nullptr;
    TimerControl* timDoNextStep = nullptr;
    shared::LateObject cmdDefaultAction;
    // Task-pane mode: the pane's entries, and the pane's default button.
    std::unique_ptr<addin::taskpane::cTaskPaneButtons> objTaskPaneButtons;
    shared::LateObject objDefTaskPaneButton;

    void SetupTimers(short& n);
    void RemoveTimers();
    bool IsValid() const;
    // CleanReferences ran: the window let go of this controller, whose work stops quietly.
    bool closed() const { return closed_; }
    void subStopTimers();
    void subNewSelection();
    void CleanReferences();
    bool IsTaskPane() const;
    void NothingValidSelected();
    void ReInitialize();
    void subAddButtons(bool& fIsContact);
    void subRemoveButtons();
    void subSetDefaultAction(bool blnEnable);
    void subSetDDCaption(bool blnEnable);
    void EnableMultiSelect();
    void cmdDefaultAction_Click(const shared::LateObject& ctrl, bool& cancel_default);

    void objDefTaskPaneButton_Click();
    void timDoNextStep_Timer();
    void timDoSelectionChange_Timer();
    void timLangChange_Timer();

    // TaskPaneToolbar
    shared::LateObject pane() const override;
    shared::LateObject current_item() const override { return objCurrentItem; }

private:
    // Held by every entry point whose calls can pump messages (a cross-process call waits
    // in a loop that handles messages sent to the thread, and such a message can close the
    // window): the controller and the families it owns outlive the close, and what fails
    // after it is traced, not reported.
    struct Run;
    Run run();

    cToolbar() = default;
    void subAdjustLanguage();
    void start_analysis();
    void hide_default_action();
    // Task-pane mode: the pane's default button, whose clicks reach objDefTaskPaneButton_Click.
    void set_pane_default_action();
    // The drop-down's default button when it has a control.
    std::shared_ptr<cQuickLaunchButton> default_button() const;
    static std::wstring default_name(const cQuickLaunchButton& button);

    // The Click event of cmdDefaultAction.
    ButtonClick default_click_;
    std::wstring m_strLanguageCode;
    short m_nLanguageTicksToSkip = 2;
    kit::com::AdvisedSink default_pane_click_;
    bool closed_ = false;
};

// The timer names of a controller's running number, as the timer form makes them.
std::wstring selection_timer_name(short n);
std::wstring step_timer_name(short n);
std::wstring language_timer_name(short n);

}  // namespace addin::toolbars
