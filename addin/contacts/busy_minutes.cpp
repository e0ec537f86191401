/*
 * Works out which minutes of a day are taken by busy bookings, together with the rules for
 * searching the calendar, keeping items and rebuilding the table. No state is kept between calls,
 * so the caller holds the bookings and the time of the last rebuild. Days are compared either as
 * dates at midnight or as eight-digit texts, whose alphabetical order is also their order in time.
 */
#include "addin/contacts/busy_minutes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kit/time/ole_date.h"

namespace addin::contacts {

namespace {

constexpr long long kNeverBuiltSeconds = 10000;
constexpr long long kRebuildAfterSeconds = 5;
constexpr int kLastNeverBuiltYear = 1950;

}  // namespace

double date_only(double date) {
    const kit::time::CivilTime t = kit::time::civil_time(date);
    return kit::time::ole_date({t.year, t.month, t.day, 0, 0, 0});
}

int minute_of_day(double date) {
    const kit::time::CivilTime t = kit::time::civil_time(date);
    return t.hour * 60 + t.minute;
}

std::vector<short> busy_minutes(double today, const std::vector<BookingTimes>& bookings) {
    std::vector<short> table(kMinutesInDay + 1, 0);
    const double midnight = date_only(today);
    for (const BookingTimes& b : bookings) {
        if (b.all_day || b.busy_status != kBusyBusy) continue;
        const int first = b.start < midnight ? 0 : minute_of_day(b.start);
        const int last = date_only(b.end) > midnight ? kMinutesInDay : minute_of_day(b.end);
        // A booking of another day found by a pass gives minutes outside the table's range.
        if (date_only(b.start) > midnight || date_only(b.end) < midnight) continue;
        // A booking from 9:00 to 9:30 sets entries 540 to 570. One from yesterday that ends at
        // 0:00 today has first and last at 0 and sets entry 0 alone.
        for (int m = std::max(first, 0); m <= std::min(last, kMinutesInDay); ++m) table[m] = kBusyMinuteEntry;
    }
    return table;
}

std::wstring day_text(double date) {
    const kit::time::CivilTime t = kit::time::civil_time(date);
    wchar_t text[16] = {};
    std::swprintf(text, 16, L"%04d%02d%02d", t.year, t.month, t.day);
    return text;
}

// An item that starts and ends inside the range meets both the first and the third filter. For
// busy_minutes this changes nothing, as a minute marked twice keeps its value.
std::vector<std::wstring> booking_filters(const std::wstring& day_before, const std::wstring& day_after) {
    const std::wstring from = L"\"#" + day_before + L" 23:59#\"";
    const std::wstring to = L"\"#" + day_after + L" 00:00#\"";
    return {
        L"[Start] >=" + from + L" and [Start]<= " + to,
        L"([Start] <" + from + L" and [End] >= " + to + L")",
        L"[End] >" + from + L" and [End] <= " + to,
    };
}

bool pass_keeps_start(int pass, double item_start, double first_day, double last_day) {
    if (pass != 1) return true;
    const std::wstring day = day_text(item_start);
    return !(day < day_text(first_day)) && !(day > day_text(last_day));
}

bool collects_booking(bool all_day, long busy_status) { return all_day || busy_status != kBusyFree; }

long long seconds_since_rebuild(double last_rebuild, double now) {
    if (kit::time::civil_time(last_rebuild).year <= kLastNeverBuiltYear) return kNeverBuiltSeconds;
    // Fractions are cut off: 5.9 seconds give 5, which is not yet due, and 6.5 give 6, which is.
    return static_cast<long long>(std::trunc((now - last_rebuild) * 24 * 60 * 60));
}

bool rebuild_due(bool calendar_changed, double last_rebuild, double now) {
    return calendar_changed && seconds_since_rebuild(last_rebuild, now) > kRebuildAfterSeconds;
}

}  // namespace addin::contacts
