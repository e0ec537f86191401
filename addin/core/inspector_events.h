// cInspectorEvents, the sink of one Outlook inspector window (a mail, contact or
// appointment): 300 ms after the window opens it decides whether the window gets the
// add-in's toolbar (a command bar, or a task pane on hosts that offer them) or, like a new
// mail being written, the status signature instead; it follows the item's events, cleans
// up when the window or the item closes and refreshes the explorer toolbars when a shown
// contact is saved.
//
// Outlook's user-interface thread only.
#pragma once

#include <memory>
#include <string>

#include "addin/core/toolbar_forward.h"
#include "kit/com/event_sink.h"
#include "shared/runtime/late_object.h"

namespace addin {
class TimerControl;
}

class cInspectorEvents : public std::enable_shared_from_this<cInspectorEvents> {
public:
    // Makes a sink and registers it with the timer form (which binds its timer).
    static std::shared_ptr<cInspectorEvents> create();
    ~cInspectorEvents();
    cInspectorEvents(const cInspectorEvents&) = delete;
    cInspectorEvents& operator=(const cInspectorEvents&) = delete;

    std::shared_ptr<cOfficeCommandbar> ToolbarSettings;
    std::shared_ptr<cToolbar> objToolbar;
    int nUniqueInspectorID = -1;
    shared::LateObject ouiMyInspector() const { return inspector_; }
    // Sets the window and starts (nothing: stops) its events.
    void set_ouiMyInspector(const shared::LateObject& inspector);

    void subStopTimer();
    void SetupTimer(int n);
    void RemoveTimer();
    void subNewInspector();
    void subSaveToolbarPosition();

private:
    cInspectorEvents();
    void on_inspector_event(DISPID id);
    void on_item_event(DISPID id);
    void timNewInspector_Timer();
    void ouiMyInspector_Close();
    void item_Close();
    void myContact_Write();
    void release_item();

    shared::LateObject inspector_;
    kit::com::AdvisedSink inspector_events_;
    // The window's item with its events, by its type name ("ContactItem", "MailItem",
    // "AppointmentItem").
    shared::LateObject item_;
    std::wstring item_type_;
    kit::com::AdvisedSink item_events_;
    std::shared_ptr<addin::TimerControl> timNewInspector;
    std::wstring drafts_id_;
    std::wstring outbox_id_;
    // The item or the window closed.
    bool closed_ = false;
};
