// Filters as Items.Find and Items.Restrict receive them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "sim/outlook/model/filter.h"

using sim::outlook::Filter;
using sim::outlook::FilterError;
using sim::outlook::ole_date;
using sim::outlook::Value;

namespace {

// An appointment from 23:00 on 20 December 2009 to 01:00 on the 21st.
Value property(const std::wstring& name) {
    // Built once and then shared by all lookups, as every filter is tested against the same
    // appointment.
    static const std::map<std::wstring, Value> props = {
        {L"Start", Value::of_date(ole_date({2009, 12, 20, 23, 0}))},
        {L"End", Value::of_date(ole_date({2009, 12, 21, 1, 0}))},
        {L"Subject", Value::of_text(L"Late meeting")},
        {L"BusyStatus", Value::of_number(2)},
        {L"AllDayEvent", Value::of_flag(false)},
    };
    auto it = props.find(name);
    // An unknown name yields empty text and no error, so a misspelt property in a case shows up as
    // a wrong match result.
    return it == props.end() ? Value::of_text(L"") : it->second;
}

struct Case {
    const wchar_t* filter;
    bool matches;
};

// The three calendar passes, as written for 21 December 2009 (D = 12/20, E = 12/22).
const Case kCases[] = {
    {LR"([Start] >="#12/20/2009 23:59#" and [Start]<= "#12/22/2009 00:00#")", false},
    {LR"(([Start] <"#12/20/2009 23:59#" and [End] >= "#12/22/2009 00:00#"))", false},
    {LR"([End] >"#12/20/2009 23:59#" and [End] <= "#12/22/2009 00:00#")", true},
    // Minute precision: 23:00 equals "23:00:59".
    {LR"([Start] = "#12/20/2009 23:00#")", true},
    {LR"([Start] >= '2009-12-20 23:00')", true},
    {LR"([Start] > #12/20/2009 11:00 PM#)", false},
    {LR"([Start] > #12/20/2009 10:59 PM#)", true},
    {LR"([Subject] = "late MEETING")", true},
    {LR"([Subject] <> "Late meeting")", false},
    {LR"([BusyStatus] = 2 AND NOT [AllDayEvent] = True)", true},
    {LR"([BusyStatus] = 1 or ([Subject] = 'Late meeting'))", true},
    {LR"([Subject] = "He said ""hi""")", false},
    // A date filter on a value that is no date does not match.
    {LR"([Start] > "soon")", false},
};

// Of the three calendar passes only the last matches. Start, 23:00 on the 20th, is before 23:59,
// so the first fails; End, 01:00 on the 21st, is before the 22nd, so the second fails. That same
// End lies after 23:59 on the 20th and before midnight on the 22nd, which satisfies the third.
TEST(Filter, MatchesAsOutlookCompares) {
    for (const auto& c : kCases) {
        Filter f = Filter::parse(c.filter);
        EXPECT_EQ(c.matches, f.matches(property)) << "filter: " << testing::PrintToString(std::wstring(c.filter));
    }
}

// The order is given to parse and not to matches. Read day first, "21/12/2009 00:59" is one minute
// before the appointment's end and matches. Read month first, "20/12/2009" would need a month 20,
// so it is no date and the comparison is false.
TEST(Filter, DatesAreReadAsTheUsersLocaleWritesThem) {
    using sim::outlook::DateOrder;
    struct LocaleCase {
        DateOrder order;
        const wchar_t* filter;
        bool matches;
    };
    const LocaleCase cases[] = {
        {DateOrder::DayMonthYear, LR"([Start] = "20.12.2009 23:00")", true},
        {DateOrder::DayMonthYear, LR"([End] > "#21/12/2009 00:59#")", true},
        {DateOrder::DayMonthYear, LR"([End] > "#12/21/2009 00:59#")", false},  // month 21: no date, no match
        {DateOrder::DayMonthYear, LR"([Start] < "01.12.2009")", false},
        {DateOrder::YearMonthDay, LR"([Start] = "2009/12/20 23:00")", true},
        {DateOrder::MonthDayYear, LR"([Start] = "12/20/2009 11:00 PM")", true},
        {DateOrder::MonthDayYear, LR"([Start] = "20/12/2009 23:00")", false},
        // ISO year-month-day reads the same in every locale.
        {DateOrder::DayMonthYear, LR"([Start] = "2009-12-20 23:00")", true},
    };
    for (const LocaleCase& c : cases)
        EXPECT_EQ(c.matches, Filter::parse(c.filter, c.order).matches(property))
            << testing::PrintToString(std::wstring(c.filter)) << " order " << static_cast<int>(c.order);
}

// Each text breaks the grammar at a different point: nothing at all, a name without brackets, a
// missing operator or operand, an open parenthesis or quote, a dangling "and", an empty name, and
// text left over. An unreadable date is not among them, because it parses and merely fails to
// match.
TEST(Filter, RejectsWhatIsNoFilter) {
    const wchar_t* bad[] = {L"", L"Start > 1", L"[Start] 1", L"[Start] >", L"([Start] > 1", L"[Start] > \"1",
                            L"[Start] > 1 and", L"[] = 1", L"[Start] > 1 junk"};
    for (const wchar_t* text : bad)
        EXPECT_THROW(Filter::parse(text), FilterError) << testing::PrintToString(std::wstring(text));
}

}  // namespace
