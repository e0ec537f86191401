// The calendar's busy minutes of one day, in plain C++: the table of the day's minutes
// that busy bookings cover, the day texts and the filters the calendar is searched with,
// which found items are kept, and when the table is due for a rebuild.
//
// Dates are OLE Automation dates (days since 30 December 1899, the fraction the time of
// day). Pure functions; any thread.
#pragma once

#include <string>
#include <vector>

namespace addin::contacts {

// Outlook's BusyStatus values.
inline constexpr long kBusyFree = 0;
inline constexpr long kBusyTentative = 1;
inline constexpr long kBusyBusy = 2;
inline constexpr long kBusyOutOfOffice = 3;

// The table's entry of a busy minute; a free minute is 0.
inline constexpr short kBusyMinuteEntry = 2;
// Entries 0 to 1439 are the minutes of the day; 1440 stands for the end of the day.
inline constexpr int kMinutesInDay = 1440;

// What the table reads of one calendar item.
struct BookingTimes {
    double start = 0;
    double end = 0;
    bool all_day = false;
    long busy_status = kBusyFree;
};

// The date without its time of day.
double date_only(double date);
// The minute of the day (hour × 60 + minute), rounded to whole seconds first.
int minute_of_day(double date);

// The minute table of `today` (entries 0 to 1440): every booking that is busy and not an
// all-day event marks its minutes from its start to its end, both included; one that began
// before today starts at 0, one that ends after today ends at 1440.
std::vector<short> busy_minutes(double today, const std::vector<BookingTimes>& bookings);

// The day as eight digits, year, month and day ("20091026").
std::wstring day_text(double date);

// The three passes over the calendar: items starting in the range, items spanning the
// whole of it, items ending in it. `day_before` and `day_after` are the locale's date
// texts of the day before the first day and of the day after the last one.
std::vector<std::wstring> booking_filters(const std::wstring& day_before, const std::wstring& day_after);

// Pass 1 keeps an item only when the day of its start lies within the range, compared as
// day texts; the other passes keep every item they find.
bool pass_keeps_start(int pass, double item_start, double first_day, double last_day);
// An item that is free and not an all-day event is not collected.
bool collects_booking(bool all_day, long busy_status);

// Whole seconds from the last rebuild to now; a table never built (last rebuild in 1950
// or earlier) counts as 10000 seconds ago.
long long seconds_since_rebuild(double last_rebuild, double now);
// A changed calendar rebuilds the table once more than 5 seconds passed since the last one.
bool rebuild_due(bool calendar_changed, double last_rebuild, double now);

}  // namespace addin::contacts
