// The window-event hub cCalendarReactions and the explorer sinks cExplorerEvents: every
// Outlook explorer window gets its own sink with its toolbar controller and the saved
// position of its command bar; the sink classifies the folder the window shows, decides
// whether the selection has really changed and tells the toolbar, and starts the global
// clean-up when the last explorer closes.
//
// Outlook's user-interface thread only (Outlook raises the events there).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "addin/core/toolbar_forward.h"
#include "kit/com/event_sink.h"
#include "shared/runtime/late_object.h"

class cInspectorEvents;

class cExplorerEvents : public std::enable_shared_from_this<cExplorerEvents> {
public:
    cExplorerEvents();
    ~cExplorerEvents();
    cExplorerEvents(const cExplorerEvents&) = delete;
    cExplorerEvents& operator=(const cExplorerEvents&) = delete;

    std::shared_ptr<cOfficeCommandbar> ToolbarSettings;
    std::shared_ptr<cToolbar> objToolbar;
    bool blnClosed = false;
    const shared::LateObject& oueMyExplorer() const noexcept { return explorer_; }
    // Sets the window and starts (or, with nothing, stops) its events.
    void set_oueMyExplorer(const shared::LateObject& explorer);

    void oueMyExplorer_SelectionChange();
    void subSelection_Refresh();
    void subSelection_Reset();
    void subCheckFolder(const shared::LateObject& folder);
    void fncCheckClosed();

    // The folder classification (for the window's toolbar).
    bool folder_valid() const noexcept { return folder_valid_; }
    long folder_kind() const noexcept { return folder_kind_; }

private:
    void on_event(DISPID id);
    void oueMyExplorer_Activate();
    void oueMyExplorer_Close();
    void oueMyExplorer_FolderSwitch();
    void OnSelectionChanged();
    bool fncChangedSel();

    shared::LateObject explorer_;
    kit::com::AdvisedSink events_;
    bool folder_valid_ = true;
    long folder_kind_ = 0;  // 0 not classified, 1 contacts, 2 mail
    std::wstring outbox_id_;
    std::wstring drafts_id_;
};

class cCalendarReactions {
public:
    cCalendarReactions();
    ~cCalendarReactions();
    cCalendarReactions(const cCalendarReactions&) = delete;
    cCalendarReactions& operator=(const cCalendarReactions&) = delete;

    std::vector<std::shared_ptr<cExplorerEvents>> colExplorers;
    std::vector<std::shared_ptr<cInspectorEvents>> colInspectors;

    // Outlook's window collections; setting one starts (nothing: stops) its events.
    void set_ouisMyInspectors(const shared::LateObject& inspectors);
    void set_ouesMyExplorers(const shared::LateObject& explorers);

    void AddExplorer(const shared::LateObject& explorer);
    bool IsGoodInspector(const shared::LateObject& inspector);
    void AddInspector(const shared::LateObject& inspector);

    // The class name as the run time names it (for the start-up's step).
    static constexpr wchar_t kClassName[] = L"cCalendarReactions";

private:
    void ouesMyExplorers_NewExplorer(const shared::LateObject& explorer);
    void ouisMyInspectors_NewInspector(const shared::LateObject& inspector);

    shared::LateObject inspectors_;
    shared::LateObject explorers_;
    kit::com::AdvisedSink inspectors_events_;
    kit::com::AdvisedSink explorers_events_;
};

namespace modOutlookTools {

// Drops every closed explorer sink from the hub's list.
void subClearExplorers();

}  // namespace modOutlookTools
