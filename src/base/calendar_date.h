#pragma once

#include <string>

namespace base {

// A day in some time zone; which one is the caller's to know.
struct CalendarDate {
    int day = 1;
    int month = 1;
    int year = 1970;

    bool operator==(const CalendarDate&) const = default;
};

// "YYYY-MM-DD", as file names carry a date.
std::string iso_date_text(const CalendarDate& date);
// A calendar day as a number: days since 1970-01-01, and back.
long long day_number(const CalendarDate& date);
CalendarDate date_of_day(long long day);

}  // namespace base
