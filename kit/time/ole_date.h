// OLE Automation dates (VT_DATE): days since 30 December 1899, the fraction being the
// time of day, to and from a civil date and time. Before that day the whole part counts
// back and the fraction still counts forward (-1.25 is 29 December 1899, 06:00), as
// VariantTimeToSystemTime reads it. Pure arithmetic, no platform calls.
#pragma once

#include <cmath>

#include "kit/time/civil_date.h"

namespace kit::time {

struct CivilTime {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
    friend bool operator==(const CivilTime& a, const CivilTime& b) {
        return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
               a.minute == b.minute && a.second == b.second;
    }
};

inline double ole_date(const CivilTime& t) {
    const long days = days_from_civil(t.year, t.month, t.day) - kOleEpochDays;
    const double time = (t.hour * 3600 + t.minute * 60 + t.second) / 86400.0;
    return days >= 0 ? days + time : days - time;
}

// Rounded to whole seconds, so that 23:59 does not read back as 23:58:59.999.
inline CivilTime civil_time(double date) {
    const double whole = std::trunc(date);
    long days = static_cast<long>(whole);
    long rest = static_cast<long>(std::llround(std::fabs(date - whole) * 86400.0));
    if (rest == 86400) {
        rest = 0;
        ++days;
    }
    CivilTime t;
    civil_from_days(days + kOleEpochDays, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

}  // namespace kit::time
