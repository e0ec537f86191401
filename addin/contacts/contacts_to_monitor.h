// cContacsToMonitor: the watcher of one contacts folder. It receives the Items events of
// the folder: an added or changed contact is converted into the address book at once; a
// removal asks the add-in's core for a full refresh on its next timer tick.
//
// Outlook's user-interface thread only (the events arrive there).
#pragma once

#include "kit/com/event_sink.h"
#include "shared/runtime/late_object.h"

namespace addin::contacts {

class cContacsToMonitor {
public:
    cContacsToMonitor() = default;
    cContacsToMonitor(const cContacsToMonitor&) = delete;
    cContacsToMonitor& operator=(const cContacsToMonitor&) = delete;
    ~cContacsToMonitor();

    // The folder's Items, whose events the watcher receives; Nothing stops them.
    void set_ouiContacts(const shared::LateObject& items);
    const shared::LateObject& ouiContacts() const { return items_; }

    // Updates the contact's address-book contact, or adds one.
    void subUpdateAllContacts(const shared::LateObject& item);

private:
    void ouiContacts_ItemAdd(const shared::LateObject& item);
    void ouiContacts_ItemChange(const shared::LateObject& item);
    void ouiContacts_ItemRemove();
    void on_event(DISPID id, DISPPARAMS* params);

    shared::LateObject items_;
    kit::com::AdvisedSink events_;
};

}  // namespace addin::contacts
