/*
 * Formats a date as zero-padded text: 7 March 2024 gives 2024-03-07.
 */
#include "base/calendar_date.h"

#include <cstdio>

namespace base {

std::string iso_date_text(const CalendarDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

}  // namespace base
