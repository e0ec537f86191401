// The calendar watcher over the simulated Outlook's default calendar: which appointments
// are collected for a day and which minutes they make busy, and when a change shows.
#include "addin/contacts/tests/contacts_fixture.h"

#include <algorithm>

#include "addin/contacts/free_busy.h"
#include "kit/time/ole_date.h"

namespace {

using namespace contacts_testing;

// An OLE date counts days, with the time of day as the fraction: noon adds 0.5 and one second adds
// 1/86400.
double at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return kit::time::ole_date({y, mo, d, h, mi, s}); }

// A day of its own, far from the default fixture's calendar (December 2009).
constexpr wchar_t kCalendar[] = LR"(
[item across-midnight]
folder = Personal Folders\Calendar
kind = appointment
Subject = Night shift
Start = 2010-03-09 23:00:00
End = 2010-03-10 01:00:00
BusyStatus = 2

[item first]
folder = Personal Folders\Calendar
kind = appointment
Subject = Review
Start = 2010-03-10 09:00:00
End = 2010-03-10 10:00:00
BusyStatus = 2

[item overlapping]
folder = Personal Folders\Calendar
kind = appointment
Subject = Workshop
Start = 2010-03-10 09:30:00
End = 2010-03-10 11:00:00
BusyStatus = 2

[item all-day]
folder = Personal Folders\Calendar
kind = appointment
Subject = Trade fair
Start = 2010-03-10 00:00:00
End = 2010-03-11 00:00:00
AllDayEvent = yes
BusyStatus = 2

[item tentative]
folder = Personal Folders\Calendar
kind = appointment
Subject = Maybe lunch
Start = 2010-03-10 12:00:00
End = 2010-03-10 13:00:00
BusyStatus = 1

[item free]
folder = Personal Folders\Calendar
kind = appointment
Subject = Reading
Start = 2010-03-10 14:00:00
End = 2010-03-10 15:00:00
BusyStatus = 0

[item daily]
folder = Personal Folders\Calendar
kind = appointment
Subject = Stand-up
Start = 2010-03-08 16:00:00
End = 2010-03-08 16:30:00
BusyStatus = 2
recurrence = 5

[item request]
folder = Personal Folders\Calendar
kind = meetingrequest
Subject = Planning
Start = 2010-03-10 18:00:00
End = 2010-03-10 19:00:00
BusyStatus = 2

[item spanning]
folder = Personal Folders\Calendar
kind = appointment
Subject = Conference
Start = 2010-03-14 09:00:00
End = 2010-03-16 17:00:00
BusyStatus = 2
)";

// Replaces the watcher's clock, so time stands still between calls of set_now and the tests can
// place a question on an exact second.
class FreeBusyTest : public ContactsTest {
protected:
    void SetUp() override { start(L"11.0.0.8312", kCalendar); }
    void TearDown() override {
        // The clock is shared by all watchers and its function holds this fixture's pointer, so it
        // has to be taken back before the fixture is gone.
        cOutlookFreeBusy::set_clock({});
        ContactsTest::TearDown();
    }
    void set_now(double when) {
        now = when;
        cOutlookFreeBusy::set_clock([this] { return now; });
    }
    // The minutes of the day at which the watcher answers busy, as "first-last" ranges.
    std::vector<std::string> busy_ranges(cOutlookFreeBusy& watcher, double day) {
        std::vector<std::string> out;
        int first = -1;
        // Runs one step past the last minute, so that a range still open at the end of the day is
        // closed and stored; a fully busy day gives 0-1439.
        for (int m = 0; m <= 1440; ++m) {
            // The extra step stays just inside the day, at minute 1439.99, because minute 1440
            // would already be the next day.
            set_now(day + (m < 1440 ? m : 1439.99) / 1440.0);
            // The order matters: at the extra step the first test fails, so the watcher is not
            // asked at all.
            const bool busy = m < 1440 && watcher.CurrentStatus() == 2;
            if (busy && first < 0) first = m;
            if (!busy && first >= 0) {
                out.push_back(std::to_string(first) + "-" + std::to_string(m - 1));
                first = -1;
            }
        }
        return out;
    }
    double now = 0;
};

TEST_F(FreeBusyTest, TheDaysBookingsAreCollectedOnce) {
    set_now(at(2010, 3, 10, 8));
    cOutlookFreeBusy watcher;
    LateObject calendar = modOutlookCode::oun.call_object(L"GetDefaultFolder", {Variant(9L)});
    const double day = at(2010, 3, 10);
    // The same day as start and end covers that whole day, including the night shift that began
    // the evening before.
    Bookings bookings = watcher.fncGetBookingInfo(calendar, day, day);
    std::vector<std::wstring> subjects;
    for (auto& entry : bookings) subjects.push_back(entry.item->Subject);
    std::sort(subjects.begin(), subjects.end());
    // Collected does not mean busy: the tentative lunch and the all-day fair are in this list, yet
    // they give no busy minutes in the next test.
    EXPECT_EQ(subjects, (std::vector<std::wstring>{L"Maybe lunch", L"Night shift", L"Planning", L"Review", L"Stand-up",
                                                   L"Trade fair", L"Workshop"}))
        << "the free item is left out, the meeting request stands for its appointment, and the series gives one "
           "occurrence";
    for (auto& entry : bookings) {
        if (entry.item->Subject == L"Stand-up") {
            EXPECT_TRUE(entry.item->IsReccurring);
            // The series begins on 8 March; the entry must carry the date of the occurrence, not
            // that of the series.
            EXPECT_DOUBLE_EQ(entry.item->StartDate, at(2010, 3, 10, 16));
        }
        // Two hours long, but it crosses midnight, and that is enough to count as multi-day.
        if (entry.item->Subject == L"Night shift") EXPECT_TRUE(entry.item->IsMultiDay);
        if (entry.item->Subject == L"Review") {
            EXPECT_FALSE(entry.item->IsMultiDay);
            EXPECT_DOUBLE_EQ(shared::number_of(entry.item->Duration), 1.0) << "hours";
        }
    }
}

// The end minute still counts as busy: the night shift ends at 01:00 and gives 0-60. Review
// (540-600) and Workshop (570-660) run together into 540-660, the stand-up gives 960-990 and the
// meeting request 1080-1140. The tentative, free and all-day items leave no trace.
TEST_F(FreeBusyTest, BusyMinutesOfEachKindOfDay) {
    set_now(at(2010, 3, 10, 8));
    cOutlookFreeBusy watcher;
    EXPECT_EQ(busy_ranges(watcher, at(2010, 3, 10)), (std::vector<std::string>{"0-60", "540-660", "960-990", "1080-1140"}));
    // The conference runs from the 14th to the 16th, so neither its start nor its end falls on
    // this day.
    EXPECT_EQ(busy_ranges(watcher, at(2010, 3, 15)), (std::vector<std::string>{"0-1439"})) << "a booking across the day";
    // The stand-up series does not reach this day either.
    EXPECT_EQ(busy_ranges(watcher, at(2010, 3, 20)), (std::vector<std::string>{})) << "nothing booked";
}

// Two things must come together for a rebuild within the same day: blnTimeToUpdate is set, and
// more than 5 seconds have passed since the last rebuild. The steps below walk along both limits.
TEST_F(FreeBusyTest, AChangeShowsOnTheFirstQuestionFiveSecondsAfterTheLastRebuild) {
    set_now(at(2010, 3, 10, 13, 30));
    cOutlookFreeBusy watcher;
    EXPECT_TRUE(watcher.blnTimeToUpdate);
    EXPECT_EQ(watcher.CurrentStatus(), 0);
    EXPECT_TRUE(watcher.blnTimeToUpdate) << "the day's first rebuild does not clear it";
    // Ten seconds after the first rebuild the flag is still set, so this question rebuilds again
    // and clears it. The 5 seconds now count from 13:30:10.
    set_now(at(2010, 3, 10, 13, 30, 10));
    EXPECT_EQ(watcher.CurrentStatus(), 0);
    EXPECT_FALSE(watcher.blnTimeToUpdate);

    sim::outlook::ItemRecord meeting;
    meeting.kind = sim::outlook::ItemKind::Appointment;
    meeting.set(L"Subject", sim::outlook::Value::of_text(L"Call with Anna"));
    meeting.set(L"Start", sim::outlook::Value::of_date(at(2010, 3, 10, 13)));
    meeting.set(L"End", sim::outlook::Value::of_date(at(2010, 3, 10, 14)));
    meeting.set(L"BusyStatus", sim::outlook::Value::of_number(2));
    driver->add_item(folder_id(L"Personal Folders\\Calendar"), meeting);
    // The event arrives as a message, so the flag changes only while messages are processed. The
    // wait runs on real time, not on the watcher's clock.
    ASSERT_TRUE(pump_until([&] { return watcher.blnTimeToUpdate; })) << "the calendar's ItemAdd";

    // Exactly 5 seconds after 13:30:10 is not yet enough: the old answer stays and the flag waits.
    // One second later the question rebuilds and finds the meeting.
    set_now(at(2010, 3, 10, 13, 30, 15));
    EXPECT_EQ(watcher.CurrentStatus(), 0) << "5 seconds after the rebuild";
    EXPECT_TRUE(watcher.blnTimeToUpdate);
    set_now(at(2010, 3, 10, 13, 30, 16));
    EXPECT_EQ(watcher.CurrentStatus(), 2);
    EXPECT_FALSE(watcher.blnTimeToUpdate);
    // One minute past the end, since 14:00 itself would still be busy. The flag is clear, so the
    // answer comes from the bookings already collected.
    set_now(at(2010, 3, 10, 14, 1));
    EXPECT_EQ(watcher.CurrentStatus(), 0) << "after the meeting";
}

// A change of day is a reason to rebuild in its own right, with no calendar event needed.
TEST_F(FreeBusyTest, ANewDayRebuildsAtItsFirstQuestion) {
    set_now(at(2010, 3, 9, 23, 59));
    cOutlookFreeBusy watcher;
    EXPECT_EQ(watcher.CurrentStatus(), 2) << "the night shift";
    set_now(at(2010, 3, 10, 9, 15));
    EXPECT_EQ(watcher.CurrentStatus(), 2) << "today's review, without a calendar change";
    // The same time of day as yesterday's review, so bookings left over from the 10th would show
    // up here as busy.
    set_now(at(2010, 3, 11, 9, 15));
    EXPECT_EQ(watcher.CurrentStatus(), 0);
}

}  // namespace
