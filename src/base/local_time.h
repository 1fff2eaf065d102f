#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/calendar_date.h"

namespace base {

// Date-times are days since 1970-01-01 00:00 UTC; these convert them from and to the local time
// zone.
CalendarDate local_date_of(double date_time);
// The same local time that many calendar days on (see Clock::add_days).
double add_local_days(double date_time, int days);
// "YYYY-MM-DDTHH:MM:SS" in local time, to the nearest second.
std::string format_local(double date_time);
// Reads "YYYY-MM-DDTHH:MM:SS" as local time; nothing when it is not such a time.
std::optional<double> parse_local(std::string_view text);
// The real clock, now.
double system_now();

}  // namespace base
