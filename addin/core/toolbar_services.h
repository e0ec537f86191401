// What the add-in core uses of the toolbar code: the toolbar controller of one Outlook
// window, the saved position of its command bar, and the button pictures. The toolbar
// code provides the definitions.
//
// Outlook's user-interface thread only.
#pragma once

#include <memory>
#include <string>

#include "shared/runtime/late_object.h"

namespace addin {
class TimerControl;
}

// The toolbar controller of one Outlook window (one per explorer and inspector sink).
class cToolbar : public std::enable_shared_from_this<cToolbar> {
public:
    // A new toolbar controller, registered with the timer form (which binds its timers).
    static std::shared_ptr<cToolbar> create();
    ~cToolbar();
    cToolbar(const cToolbar&) = delete;
    cToolbar& operator=(const cToolbar&) = delete;

    shared::LateObject ofbCommandBar;    // the window's Office CommandBar
    shared::LateObject objTaskPane;      // the window's custom task pane
    shared::LateObject objCurrentItem;   // the Outlook item to analyse
    shared::LateObject objItemAnalyzer;  // the running item analysis
    std::wstring strEntryID;             // the remembered selection key
    long m_nLastItemSize = 0;            // the size of the first selected item last seen
    int nUniqueTimerID = -1;             // the timer form's number of the toolbar
    bool blnInspector = false;
    // The timer form's controls bound by SetupTimers; null without timers.
    std::shared_ptr<addin::TimerControl> timDoSelectionChange;
    std::shared_ptr<addin::TimerControl> timDoNextStep;
    std::shared_ptr<addin::TimerControl> timLangChange;

    // Whether the task-pane button family has been built.
    bool objTaskPaneButtons() const;

    void subAddButtons(bool& contact_inspector);
    void subNewSelection();
    void NothingValidSelected();
    void EnableMultiSelect();
    void subStopTimers();
    void SetupTimers(int& n);
    void RemoveTimers();
    void CleanReferences();
    void ReInitialize();
    bool IsTaskPane() const;

private:
    cToolbar();
    struct State;
    std::unique_ptr<State> state_;
};

// The saved position of one window's command bar.
class cOfficeCommandbar {
public:
    long Position = 1;
    long Left = 0;
    long Top = 0;
    long RowIndex = 0;
    bool Visible = true;

    void FromRegProps(const std::wstring& kind);
    void ToRegProps(const std::wstring& kind) const;
    void GetBarProps(const shared::LateObject& bar);
    // The window's bar "Tolvo Toolbar for Outlook", reused or added at the saved position;
    // nothing when it cannot be obtained.
    shared::LateObject fncGetToolbar(const shared::LateObject& window, bool flag);
};

namespace modCustomToolbarButtons {

void subLoadAllButtonImages();
void subClearButtonImages();

}  // namespace modCustomToolbarButtons
