// cOutlookFreeBusy: whether the current minute of today is busy in the user's default
// Outlook calendar. It keeps a table of today's minutes filled from the calendar's busy
// bookings, rebuilt on the first question of a day and, after the calendar changed, on the
// first question more than 5 seconds after the previous rebuild. The calendar's item
// events only mark it changed.
//
// OutlookBooking: what one calendar item (an appointment or an occurrence of a series)
// holds for the table.
//
// Outlook's user-interface thread only (the calendar's events arrive there).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/com/event_sink.h"
#include "shared/runtime/keyed_collection.h"
#include "shared/runtime/late_object.h"

class OutlookBooking {
public:
    double StartDate = 0;
    double EndDate = 0;
    std::wstring Subject;
    kit::com::Variant Categories;
    std::wstring Location;
    bool AllDay = false;
    long FreeBusyStatus = 0;
    std::wstring EntryID;
    std::wstring StoreID;
    kit::com::Variant Duration;
    bool IsReccurring = false;
    bool IsMultiDay = false;
    double RecurrenceStart = 0;
    double RecurrenceEnd = 0;
    std::wstring Description;
    double CreationDate = 0;

    // Fills the fields from a calendar item; a property the item lacks leaves its field.
    void subGetAppData(const shared::LateObject& item);
    // The start, the end, the subject and the creation time as texts, joined.
    std::wstring UniqueKey() const;
};

using Bookings = shared::KeyedCollection<std::shared_ptr<OutlookBooking>>;

class cOutlookFreeBusy {
public:
    // Watches the items of the default calendar folder.
    cOutlookFreeBusy();
    ~cOutlookFreeBusy();
    cOutlookFreeBusy(const cOutlookFreeBusy&) = delete;
    cOutlookFreeBusy& operator=(const cOutlookFreeBusy&) = delete;

    // The calendar changed since the last rebuild (True at creation).
    bool blnTimeToUpdate = true;

    // 2 when a busy booking covers the current minute, else 0; rebuilds the table first
    // when it is due.
    long CurrentStatus();

    // The bookings of a folder that overlap the days from `start` to `end`, keyed by their
    // UniqueKey; free items that are not all-day events are left out.
    Bookings fncGetBookingInfo(const shared::LateObject& folder, const double& start, const double& end);

    // The clock the watcher reads (the local time by default); tests set their own.
    static void set_clock(std::function<double()> clock);

private:
    void subBuildMinutes();
    void on_event(DISPID id);

    double dtCurrentDay_ = 0;
    std::vector<short> arrBusyMinutes_;
    double dtLastBuild_ = 0;
    shared::LateObject objAppointments_;
    kit::com::AdvisedSink events_;
};
