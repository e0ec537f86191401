/*
 * Turns text into typed values and dates, writes dates back as text, and compares strings without
 * regard to case. parse_value trims its input and reads it by the kind asked for, passing dates on
 * to parse_date. That one splits the text into numbers, assigns them by the date order and checks
 * their ranges before making a date. Text that does not fit gives an empty optional and no
 * exception. Nothing here keeps state between calls.
 */
#include "sim/outlook/model/value.h"

#include <cmath>
#include <cwctype>

#include "kit/time/civil_date.h"

namespace sim::outlook {
namespace {

using kit::time::civil_from_days;
using kit::time::days_from_civil;
const long kOleEpoch = kit::time::kOleEpochDays;

bool valid(const CivilTime& t) {
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.hour >= 0 && t.hour < 24 &&
           t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second < 60;
}

// Reads the numbers of text split at any of `separators`; nothing when another character appears.
bool read_numbers(std::wstring_view text, std::wstring_view separators, int* out, size_t count, size_t& got) {
    // Counts the numbers begun so far, so that the caller can tell a missing part from a zero.
    got = 0;
    bool in_number = false;
    for (wchar_t c : text) {
        if (c >= L'0' && c <= L'9') {
            if (!in_number) {
                if (got == count) return false;
                out[got++] = 0;
                in_number = true;
            }
            out[got - 1] = out[got - 1] * 10 + (c - L'0');
            // Checked after each digit, so the value never gets past 999999 before it is refused
            // and the int can't overflow.
            if (out[got - 1] > 99999) return false;
        } else if (separators.find(c) != std::wstring_view::npos) {
            in_number = false;
        } else {
            return false;
        }
    }
    return true;
}

// The result is a view into the caller's text and lives only as long as that text does.
std::wstring_view trim(std::wstring_view s) {
    while (!s.empty() && std::iswspace(s.front())) s.remove_prefix(1);
    while (!s.empty() && std::iswspace(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

OleDate no_date() { return ole_date({4501, 1, 1}); }

// Rounds to whole seconds first, because a time stored as a fraction of a day may lie a hair below
// its minute. The division then goes downwards for negative values too: -61 seconds gives -((61 +
// 59) / 60) = -2, where plain division would give -1.
long long minute_number(OleDate date) {
    const long long seconds = std::llround(date * 86400.0);
    return seconds >= 0 ? seconds / 60 : -((-seconds + 59) / 60);
}

// Reads a date with an optional time after the first space. With no time given, the time fields
// keep their initial values.
std::optional<OleDate> parse_date(std::wstring_view text, DateOrder order) {
    text = trim(text);
    std::wstring_view date_part = text;
    std::wstring_view time_part;
    if (auto space = text.find(L' '); space != std::wstring_view::npos) {
        date_part = text.substr(0, space);
        time_part = trim(text.substr(space + 1));
    }
    int d[3] = {};
    size_t got = 0;
    CivilTime t;
    if (!read_numbers(date_part, L"/.-", d, 3, got) || got != 3) return std::nullopt;
    // A four-digit first part is ISO's year, whatever the locale.
    const bool iso = date_part.find(L'-') != std::wstring_view::npos && date_part.find(L'-') == 4;
    switch (iso ? DateOrder::YearMonthDay : order) {
        case DateOrder::MonthDayYear: t.month = d[0], t.day = d[1], t.year = d[2]; break;
        case DateOrder::DayMonthYear: t.day = d[0], t.month = d[1], t.year = d[2]; break;
        case DateOrder::YearMonthDay: t.year = d[0], t.month = d[1], t.day = d[2]; break;
    }
    if (!time_part.empty()) {
        // Three states: -1 for no marker, 0 for AM, 1 for PM.
        int pm = -1;
        std::wstring u = upper(time_part);
        if (u.size() > 2 && (u.compare(u.size() - 2, 2, L"AM") == 0 || u.compare(u.size() - 2, 2, L"PM") == 0)) {
            pm = u[u.size() - 2] == L'P';
            // Cut from the original text, which is as long as its upper-case copy. The trim allows
            // a space before the marker.
            time_part = trim(time_part.substr(0, time_part.size() - 2));
        }
        int h[3] = {};
        if (!read_numbers(time_part, L":", h, 3, got) || got < 2) return std::nullopt;
        t.hour = h[0], t.minute = h[1], t.second = got == 3 ? h[2] : 0;
        if (pm >= 0) {
            if (t.hour < 1 || t.hour > 12) return std::nullopt;
            // The remainder turns 12 into 0 first, so 12 AM becomes 0, 12 PM becomes 12 and 11 PM
            // becomes 23.
            t.hour = t.hour % 12 + (pm ? 12 : 0);
        }
    }
    // Refuses a month of 20, which is what 20.12.2009 gives when read month first.
    if (!valid(t)) return std::nullopt;
    return ole_date(t);
}

// The form is the same for every locale, and parse_date reads it back under any date order because
// the year leads.
std::wstring format_date(OleDate date) {
    CivilTime t = civil_time(date);
    wchar_t text[32];
    swprintf(text, 32, L"%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

std::optional<Value> parse_value(Value::Kind kind, std::wstring_view text) {
    text = trim(text);
    switch (kind) {
        case Value::Kind::Empty: return Value{};
        case Value::Kind::Text: return Value::of_text(std::wstring(text));
        case Value::Kind::Number: {
            if (text.empty()) return std::nullopt;
            bool negative = text[0] == L'-';
            if (negative) text.remove_prefix(1);
            long n = 0;
            // More than two characters are required, so a bare 0x is not taken for a hex number.
            if (text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
                for (wchar_t c : text.substr(2)) {
                    if (!std::iswxdigit(c)) return std::nullopt;
                    // Worked out unsigned so that codes with the top bit set, such as 0x80000000,
                    // keep their bits in a 32-bit long and come out negative. For 0x1F the steps
                    // are 1, then 1 * 16 + 15 = 31.
                    n = static_cast<long>(static_cast<unsigned long>(n) * 16u +
                                          static_cast<unsigned long>(std::iswdigit(c) ? c - L'0' : (std::towupper(c) - L'A' + 10)));
                }
            } else {
                // Catches a lone minus sign, whose text is empty once the sign is removed.
                if (text.empty()) return std::nullopt;
                for (wchar_t c : text) {
                    if (c < L'0' || c > L'9') return std::nullopt;
                    n = n * 10 + (c - L'0');
                }
            }
            return Value::of_number(negative ? -n : n);
        }
        case Value::Kind::Flag: {
            std::wstring u = upper(text);
            if (u == L"YES" || u == L"TRUE" || u == L"1") return Value::of_flag(true);
            if (u == L"NO" || u == L"FALSE" || u == L"0") return Value::of_flag(false);
            return std::nullopt;
        }
        case Value::Kind::Date: {
            // No order is passed, so the declared default applies here and not a user's setting.
            auto d = parse_date(text);
            if (!d) return std::nullopt;
            return Value::of_date(*d);
        }
    }
    return std::nullopt;
}

// Orders by the first character that differs after upper-casing. When one string begins with the
// other, the shorter comes first, so two strings are equivalent as keys exactly when equal_no_case
// holds for them.
bool NoCaseLess::operator()(const std::wstring& a, const std::wstring& b) const {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        wchar_t x = std::towupper(a[i]), y = std::towupper(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

bool equal_no_case(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && std::towupper(a[i]) != std::towupper(b[i])) return false;
    return true;
}

std::wstring upper(std::wstring_view text) {
    std::wstring r(text);
    for (auto& c : r) c = static_cast<wchar_t>(std::towupper(c));
    return r;
}

}  // namespace sim::outlook
