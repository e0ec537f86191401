// The busy-minute table of a day, the calendar filters and the rebuild rule.
#include <gtest/gtest.h>

#include "addin/contacts/busy_minutes.h"
#include "kit/time/ole_date.h"

namespace {

using namespace addin::contacts;

// Gives an OLE date: whole days before the point, time of day as the fraction. For example, noon
// on 10 March 2010 is 40247.5. Left-out time parts mean midnight.
double at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return kit::time::ole_date({y, mo, d, h, mi, s}); }

// The busy ranges of a table as "first-last" texts.
std::vector<std::string> ranges(const std::vector<short>& table) {
    std::vector<std::string> out;
    for (size_t m = 0; m < table.size(); ++m) {
        // Passes over free minutes and minutes that continue a run, so that each run is reported
        // once, from its first minute.
        if (table[m] != kBusyMinuteEntry || (m > 0 && table[m - 1] == kBusyMinuteEntry)) continue;
        size_t last = m;
        while (last + 1 < table.size() && table[last + 1] == kBusyMinuteEntry) ++last;
        // Both ends are inclusive; a run of a single minute 5 would read "5-5".
        out.push_back(std::to_string(m) + "-" + std::to_string(last));
    }
    return out;
}

// Minutes are counted from midnight, so 9:00 to 10:00 is 540 to 600. The table has 1441 entries, 0
// to 1440, because the end minute is marked too and a booking that runs past midnight reaches
// 1440. Bookings that cross the day's borders are clipped to it, but one that starts and ends at
// the next midnight marks nothing. Times are cut to the minute: 8:00:40 to 8:02:50 gives 480 to
// 482.
TEST(BusyMinutes, TableOfTheDay) {
    const double today = at(2010, 3, 10);
    struct Case {
        const char* what;
        std::vector<BookingTimes> bookings;
        std::vector<std::string> busy;
    } cases[] = {
        {"none", {}, {}},
        {"one hour, its end minute included", {{at(2010, 3, 10, 9), at(2010, 3, 10, 10), false, kBusyBusy}}, {"540-600"}},
        {"overlapping",
         {{at(2010, 3, 10, 9), at(2010, 3, 10, 10), false, kBusyBusy},
          {at(2010, 3, 10, 9, 30), at(2010, 3, 10, 11), false, kBusyBusy}},
         {"540-660"}},
        {"from yesterday", {{at(2010, 3, 9, 23), at(2010, 3, 10, 1), false, kBusyBusy}}, {"0-60"}},
        {"into tomorrow", {{at(2010, 3, 10, 23), at(2010, 3, 11, 1), false, kBusyBusy}}, {"1380-1440"}},
        {"yesterday to tomorrow", {{at(2010, 3, 9, 9), at(2010, 3, 11, 17), false, kBusyBusy}}, {"0-1440"}},
        {"all-day busy marks nothing", {{at(2010, 3, 10), at(2010, 3, 11), true, kBusyBusy}}, {}},
        {"tentative, out of office and free mark nothing",
         {{at(2010, 3, 10, 12), at(2010, 3, 10, 13), false, kBusyTentative},
          {at(2010, 3, 10, 14), at(2010, 3, 10, 15), false, kBusyOutOfOffice},
          {at(2010, 3, 10, 16), at(2010, 3, 10, 17), false, kBusyFree}},
         {}},
        {"another day found by a pass", {{at(2010, 3, 11), at(2010, 3, 11), false, kBusyBusy}}, {}},
        {"seconds are dropped", {{at(2010, 3, 10, 8, 0, 40), at(2010, 3, 10, 8, 2, 50), false, kBusyBusy}}, {"480-482"}},
    };
    for (const Case& c : cases) {
        const std::vector<short> table = busy_minutes(today, c.bookings);
        // Asserted rather than expected, since comparing ranges makes no sense for a table of the
        // wrong size.
        ASSERT_EQ(table.size(), 1441u);
        EXPECT_EQ(ranges(table), c.busy) << c.what;
    }
}

TEST(BusyMinutes, DayTextsAndPasses) {
    EXPECT_EQ(day_text(at(2009, 10, 26, 9, 5, 3)), L"20091026");
    EXPECT_EQ(day_text(at(2010, 1, 2)), L"20100102");
    // The arguments are the days before and after the wanted day, here the 10th. The three filters
    // find bookings that start within the day, span it, or end within it.
    const auto filters = booking_filters(L"3/9/2010", L"3/11/2010");
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[0], L"[Start] >=\"#3/9/2010 23:59#\" and [Start]<= \"#3/11/2010 00:00#\"");
    EXPECT_EQ(filters[1], L"([Start] <\"#3/9/2010 23:59#\" and [End] >= \"#3/11/2010 00:00#\")");
    EXPECT_EQ(filters[2], L"[End] >\"#3/9/2010 23:59#\" and [End] <= \"#3/11/2010 00:00#\"");

    const double today = at(2010, 3, 10);
    EXPECT_TRUE(pass_keeps_start(1, at(2010, 3, 10, 0, 0), today, today));
    EXPECT_TRUE(pass_keeps_start(1, at(2010, 3, 10, 23, 59), today, today));
    // The first filter includes 23:59 of the day before, so its results need this second check by
    // date.
    EXPECT_FALSE(pass_keeps_start(1, at(2010, 3, 9, 23, 59), today, today)) << "the filter's edge minute";
    EXPECT_FALSE(pass_keeps_start(1, at(2010, 3, 11, 0, 0), today, today));
    // The third pass looks for bookings by their end, so a start on the day before is expected and
    // kept.
    EXPECT_TRUE(pass_keeps_start(3, at(2010, 3, 9, 23, 0), today, today));

    EXPECT_TRUE(collects_booking(false, kBusyBusy));
    EXPECT_TRUE(collects_booking(false, kBusyTentative));
    // With the first argument true even a free booking is collected; with false a free one is left
    // out while a tentative one stays.
    EXPECT_TRUE(collects_booking(true, kBusyFree));
    EXPECT_FALSE(collects_booking(false, kBusyFree));
}

TEST(BusyMinutes, RebuildAfterAChangeWaitsFiveSeconds) {
    const double built = at(2010, 3, 10, 10, 0, 0);
    // A zero or very old stamp gives the fixed value 10000 instead of a real difference, so a
    // table that was never built counts as long overdue.
    EXPECT_EQ(seconds_since_rebuild(0, built), 10000);
    EXPECT_EQ(seconds_since_rebuild(at(1950, 12, 31), built), 10000);
    EXPECT_EQ(seconds_since_rebuild(built, at(2010, 3, 10, 10, 0, 7)), 7);
    // The limit itself is not enough: 5 seconds are too early, 6 are due.
    EXPECT_FALSE(rebuild_due(true, built, at(2010, 3, 10, 10, 0, 5)));
    EXPECT_TRUE(rebuild_due(true, built, at(2010, 3, 10, 10, 0, 6)));
    // Without the first argument set, even a full minute does not make a rebuild due.
    EXPECT_FALSE(rebuild_due(false, built, at(2010, 3, 10, 10, 1, 0)));
    EXPECT_TRUE(rebuild_due(true, 0, built));
}

}  // namespace
