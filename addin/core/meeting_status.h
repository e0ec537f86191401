// The client status that a busy meeting sets, by the option intMeetingTolvoStatus, and
// the rule of when the calendar sets it. Plain C++.
#pragma once

#include <optional>

namespace addin {

// The calendar status of a minute covered by a meeting shown as busy.
constexpr long kBusyMinute = 2;
// The client's user status "online".
constexpr long kUserOnline = 1;

// 1 away (2), 2 invisible (5), 3 not available (3), 4 do not disturb (4); any other
// option changes nothing.
std::optional<long> meeting_user_status(long option);

// A busy minute begins (or the calendar changed during one): the status is set then.
inline bool busy_minute_begins(long previous, long current) { return current == kBusyMinute && previous != kBusyMinute; }

}  // namespace addin
