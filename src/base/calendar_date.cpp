/*
 * Turns dates into text and day counts, and counts back into dates, with integer arithmetic alone.
 * Both conversions start the year on 1 March, which puts the leap day last, and work in 400-year
 * cycles of 146,097 days, so they must change together.
 */
#include "base/calendar_date.h"

#include <charconv>

namespace base {

namespace {

// As printf's %0Nd: the sign, then the digits with zeros in front up to N characters in all.
void append_padded(std::string& out, int value, std::size_t width) {
    char digits[16];
    // Negated as unsigned, because the lowest int has no positive counterpart. For width 4, -5
    // becomes "-005".
    const unsigned magnitude =
        value < 0 ? 0U - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, magnitude);
    const auto length = static_cast<std::size_t>(end - digits) + (value < 0 ? 1 : 0);
    if (value < 0) {
        out += '-';
    }
    if (length < width) {
        out.append(width - length, '0');
    }
    out.append(digits, end);
}

// Rounds down where / rounds towards zero: -1 over 400 gives -1, so remainders stay within 0 to
// 399 for early years.
long long floor_div(long long a, long long b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

}  // namespace

std::string iso_date_text(const CalendarDate& date) {
    std::string text;
    append_padded(text, date.year, 4);
    text += '-';
    append_padded(text, date.month, 2);
    text += '-';
    append_padded(text, date.day, 2);
    return text;
}

long long day_number(const CalendarDate& date) {
    // 1970-01-01 counts as year 1969, with era 4, yoe 369 and doy 306; the sum is 719,468, so the
    // result is 0.
    const long long y = date.year - (date.month <= 2 ? 1 : 0);
    const long long era = floor_div(y, 400);
    const long long yoe = y - era * 400;
    const long long m = date.month;
    const long long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + date.day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146'097 + doe - 719'468;
}

CalendarDate date_of_day(long long day) {
    const long long z = day + 719'468;
    const long long era = floor_div(z, 146'097);
    const long long doe = z - era * 146'097;
    // The corrections take out leap days before dividing: the cycle's last day, 146,096, becomes
    // 145,999 and gives year 399, not 400.
    const long long yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    return {d, m, y};
}

}  // namespace base
