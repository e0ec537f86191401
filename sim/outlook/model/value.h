// Property values of the simulated store, and dates as OLE Automation counts them.
// Plain C++: no COM types, so the store, the fixture reader and the filter evaluator
// can be tested on their own.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "kit/time/ole_date.h"

namespace sim::outlook {

// Days since 30 December 1899, the fraction being the time of day.
using OleDate = double;

using kit::time::CivilTime;
using kit::time::civil_time;
using kit::time::ole_date;
// What Outlook reports for a date that is not set: 1 January 4501.
OleDate no_date();

// The order of a short date's parts as a locale writes them (Windows' LOCALE_IDATE 0, 1, 2).
enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

// "YYYY-MM-DD[ HH:MM[:SS]]", or a short date in `order` with "/", "." or "-" between its
// parts ("12/26/2009", "26.12.2009"), then an optional time "H:MM[:SS][ AM|PM]". The
// default is the en-US form.
std::optional<OleDate> parse_date(std::wstring_view text, DateOrder order = DateOrder::MonthDayYear);
// "YYYY-MM-DD HH:MM:SS".
std::wstring format_date(OleDate date);
// The number of whole minutes since 30 December 1899 (filters compare at minute
// precision). Whole numbers, so that the x87's wider registers cannot make equal dates differ.
long long minute_number(OleDate date);

struct Value {
    enum class Kind { Empty, Text, Number, Flag, Date };
    Kind kind = Kind::Empty;
    std::wstring text;
    long number = 0;
    bool flag = false;
    OleDate date = 0;

    static Value of_text(std::wstring t) { Value v; v.kind = Kind::Text; v.text = std::move(t); return v; }
    static Value of_number(long n) { Value v; v.kind = Kind::Number; v.number = n; return v; }
    static Value of_flag(bool f) { Value v; v.kind = Kind::Flag; v.flag = f; return v; }
    static Value of_date(OleDate d) { Value v; v.kind = Kind::Date; v.date = d; return v; }
    bool empty() const { return kind == Kind::Empty; }
};

// Reads text as a value of the given kind: "yes"/"true"/"1" for flags, dates as
// parse_date reads them; nothing when it does not read as that kind.
std::optional<Value> parse_value(Value::Kind kind, std::wstring_view text);

// Letter case does not matter in property names, as in Outlook's.
struct NoCaseLess {
    bool operator()(const std::wstring& a, const std::wstring& b) const;
};
bool equal_no_case(std::wstring_view a, std::wstring_view b);
std::wstring upper(std::wstring_view text);

using PropertyMap = std::map<std::wstring, Value, NoCaseLess>;

}  // namespace sim::outlook
