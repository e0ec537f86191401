/*
 * Answers whether the user is busy right now from a table with one entry per minute of today. The
 * question itself drives the work: CurrentStatus rebuilds the table when the day has changed or
 * when it is marked stale and due, and then reads one entry. A rebuild collects today's bookings
 * from the default calendar and turns their times into minutes. Calendar events only set the stale
 * flag, so a burst of changes does not cause a rebuild for each one. Most property reads have
 * their own guard, so that one failing read does not spoil the others.
 */
#include "addin/contacts/free_busy.h"

#include <windows.h>

#include "addin/contacts/busy_minutes.h"
#include "addin/contacts/contacts_hooks.h"
#include "addin/core/error_handling.h"
#include "idl/outlook_events.h"
#include "kit/com/bstr.h"
#include "kit/time/ole_date.h"
#include "shared/outlook/outlook_code.h"
#include "shared/runtime/guard.h"

using kit::com::Variant;
using shared::ignoring_errors;
using shared::LateObject;
using addin::contacts::vb_date_text;

namespace {

constexpr long kCalendarFolder = 9;
constexpr int kNoDateYear = 4000;
constexpr wchar_t kMeetingRequestClass[] = L"IPM.Schedule.Meeting.Request";

double local_now() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    double date = 0;
    SystemTimeToVariantTime(&now, &date);
    return date;
}

std::function<double()>& clock_function() {
    static std::function<double()> clock = local_now;
    return clock;
}

double now() { return clock_function()(); }

double date_of(const Variant& value) {
    // The conversion also accepts values that are not dates but can be read as one. A failure
    // raises an error, and the guarded callers then leave their field as it was.
    Variant converted;
    if (FAILED(VariantChangeType(converted.put(), const_cast<VARIANT*>(&value.get()), 0, VT_DATE)))
        throw shared::Fault(shared::vb_error::TypeMismatch, L"Type mismatch");
    return V_DATE(&converted.get());
}

LateObject calendar_folder() { return modOutlookCode::oun.call_object(L"GetDefaultFolder", {Variant(kCalendarFolder)}); }

}  // namespace

void OutlookBooking::subGetAppData(const LateObject& item) {
    // Reading the subject serves as a test of the item: if it fails, the flag stays false and none
    // of the other properties is tried.
    bool reached = false;
    shared::guarded(L"subGetAppData", [&] {
        modErroHandling::subSetLastStep(L"Reading values from appointment " + item.text(L"Subject"));
        reached = true;
    });
    if (!reached) return;
    ignoring_errors([&] {
        if (!item.flag(L"IsRecurring")) return;
        LateObject source = item;
        // The Parent of an occurrence is the appointment that holds the series, so the recurrence
        // pattern is read from there. When the parent cannot be read, the item itself is used.
        ignoring_errors([&] {
            LateObject parent = item.object(L"Parent");
            if (parent) source = parent;
        });
        ignoring_errors([&] { Categories = source.get(L"Categories"); });
        IsReccurring = true;
        ignoring_errors([&] {
            LateObject pattern = source.call_object(L"GetRecurrencePattern", {});
            ignoring_errors([&] { RecurrenceEnd = date_of(pattern.get(L"EndTime")); });
            ignoring_errors([&] { RecurrenceStart = date_of(pattern.get(L"StartTime")); });
        });
    });
    // This comes after the series was read, so the item's own categories replace those of the
    // series; if the read fails, the series' categories remain.
    ignoring_errors([&] { Categories = item.get(L"Categories"); });
    ignoring_errors([&] { EndDate = date_of(item.get(L"End")); });
    ignoring_errors([&] { StartDate = date_of(item.get(L"Start")); });
    ignoring_errors([&] { Subject = item.text(L"Subject"); });
    ignoring_errors([&] { FreeBusyStatus = item.number(L"BusyStatus"); });
    ignoring_errors([&] { AllDay = item.flag(L"AllDayEvent"); });
    ignoring_errors([&] { Location = item.text(L"Location"); });
    ignoring_errors([&] { EntryID = item.text(L"EntryID"); });
    ignoring_errors([&] {
        const double created = date_of(item.get(L"CreationTime"));
        // Outlook stands in a date in the year 4501 for "no date", so a year of 4000 or later
        // leaves CreationDate at 0.
        if (kit::time::civil_time(created).year < kNoDateYear) CreationDate = created;
    });
    ignoring_errors([&] { StoreID = item.object(L"Parent").text(L"StoreID"); });
    ignoring_errors([&] {
        Variant minutes = item.get(L"Duration");
        // Outlook counts the duration in minutes and the field holds hours: 90 becomes 1.5.
        Duration = Variant(shared::number_of(minutes) / 60.0);
    });
    // Only the dates are compared, so a booking that ends at midnight counts as spanning two days.
    IsMultiDay = addin::contacts::date_only(StartDate) != addin::contacts::date_only(EndDate);
}

std::wstring OutlookBooking::UniqueKey() const {
    std::wstring key;
    ignoring_errors([&] {
        // Occurrences of one series share their subject and creation time; their start and end
        // texts keep the keys apart.
        key = vb_date_text(StartDate) + vb_date_text(EndDate) + Subject + vb_date_text(CreationDate);
    });
    return key;
}

void cOutlookFreeBusy::set_clock(std::function<double()> clock) {
    // An empty function brings the local time back. The clock is shared by all instances, so a
    // change affects those that already exist.
    clock_function() = clock ? std::move(clock) : std::function<double()>(local_now);
}

cOutlookFreeBusy::cOutlookFreeBusy() {
    // When the calendar cannot be reached, the object still comes into being but receives no
    // events. The change of day still triggers rebuilds.
    ignoring_errors([&] {
        objAppointments_ = calendar_folder().object(L"Items");
        events_.advise(objAppointments_.dispatch(), outlook_events::ItemsEvents::iid,
                       [this](DISPID id, DISPPARAMS*) { on_event(id); });
    });
}

cOutlookFreeBusy::~cOutlookFreeBusy() {
    // The subscription ends first, since its callback uses this object and its source is the Items
    // object released next.
    events_.reset();
    objAppointments_.reset();
}

void cOutlookFreeBusy::on_event(DISPID id) {
    switch (id) {
        case outlook_events::ItemsEvents::ItemAdd:
        case outlook_events::ItemsEvents::ItemChange:
        case outlook_events::ItemsEvents::ItemRemove: blnTimeToUpdate = true; break;
        default: break;
    }
}

long cOutlookFreeBusy::CurrentStatus() {
    long status = 0;
    ignoring_errors([&] {
        const double today = addin::contacts::date_only(now());
        // dtCurrentDay_ starts at 0, so the first question always builds the table. That build
        // leaves blnTimeToUpdate set as it was at creation, so a question more than 5 seconds
        // later builds once more and then clears it.
        if (today != dtCurrentDay_) {
            subBuildMinutes();
            dtCurrentDay_ = today;
        }
        if (addin::contacts::rebuild_due(blnTimeToUpdate, dtLastBuild_, now())) {
            subBuildMinutes();
            blnTimeToUpdate = false;
        }
        const int minute = addin::contacts::minute_of_day(now());
        // The range check also covers a table that is still empty because a build failed; the
        // answer then stays 0.
        if (minute >= 0 && static_cast<size_t>(minute) < arrBusyMinutes_.size()) status = arrBusyMinutes_[minute];
    });
    return status;
}

void cOutlookFreeBusy::subBuildMinutes() {
    ignoring_errors([&] {
        const double today = addin::contacts::date_only(now());
        // The zeroed table is what remains if the steps below fail, so yesterday's minutes cannot
        // survive a failed rebuild.
        arrBusyMinutes_.assign(addin::contacts::kMinutesInDay + 1, 0);
        std::vector<addin::contacts::BookingTimes> times;
        // If collecting fails, the minutes are still computed from the times gathered up to then,
        // and the build time is recorded as usual.
        ignoring_errors([&] {
            Bookings bookings = fncGetBookingInfo(calendar_folder(), today, today);
            for (auto& entry : bookings)
                times.push_back({entry.item->StartDate, entry.item->EndDate, entry.item->AllDay,
                                 entry.item->FreeBusyStatus});
        });
        arrBusyMinutes_ = addin::contacts::busy_minutes(today, times);
        dtLastBuild_ = now();
    });
}

Bookings cOutlookFreeBusy::fncGetBookingInfo(const LateObject& folder, const double& start, const double& end) {
    Bookings result;
    ignoring_errors([&] {
        modErroHandling::subSetLastStep(L"Reading information in the folder " + folder.text(L"Name") +
                                        L" between the dates " + vb_date_text(start) + L" and " + vb_date_text(end));
        LateObject items = folder.object(L"Items");
        if (items.number(L"Count") < 1) return;
        const double first_day = addin::contacts::date_only(start);
        const double last_day = addin::contacts::date_only(end);
        // The filters get a range one day wider on both sides: for 26 October alone they receive
        // the texts of the 25th and the 27th. pass_keeps_start then checks each item's start
        // against the real days.
        const std::vector<std::wstring> filters =
            addin::contacts::booking_filters(vb_date_text(first_day - 1), vb_date_text(last_day + 1));
        for (int pass = 1; pass <= 3; ++pass) {
            if (pass > 1) items = folder.object(L"Items");
            // Outlook expands a series into its occurrences only when the items are sorted by
            // start before IncludeRecurrences is set, so these two calls must keep their order and
            // come before Find.
            items.call(L"Sort", {Variant(L"[Start]")});
            items.put(L"IncludeRecurrences", Variant(true));
            LateObject item;
            ignoring_errors([&] { item = items.call_object(L"Find", {Variant(filters[pass - 1])}); });
            // With recurrences included, Count is no usable limit, as a series may have no end.
            // The walk therefore follows Find and FindNext until no item comes back.
            while (item) {
                auto booking = std::make_shared<OutlookBooking>();
                if (item.text(L"MessageClass") == kMeetingRequestClass) {
                    modErroHandling::subSetLastStep(L"Getting the appointment from a meeting request");
                    // False asks Outlook not to add the appointment to the calendar, so reading a
                    // request does not change the user's data. The appointment takes the request's
                    // place for the checks below.
                    item = item.call_object(L"GetAssociatedAppointment", {Variant(false)});
                }
                bool keep = addin::contacts::pass_keeps_start(pass, date_of(item.get(L"Start")), first_day, last_day);
                if (keep && !addin::contacts::collects_booking(item.flag(L"AllDayEvent"), item.number(L"BusyStatus")))
                    keep = false;
                if (keep) {
                    modErroHandling::subSetLastStep(L"Fetching values for current Outlook Item");
                    booking->subGetAppData(item);
                    const std::wstring key = booking->UniqueKey();
                    // Several passes may find the same booking; the key lets only the first one
                    // in.
                    if (!result.find_item(key)) result.Add(booking, key);
                }
                item = items.call_object(L"FindNext", {});
            }
        }
    });
    return result;
}
