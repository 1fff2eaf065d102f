/*
 * Converts between a date-time, counted in days since 1970 UTC, and the device's local calendar,
 * using the C library's time zone rules. Local dates and formatted text share to_local_tm, while
 * parse_local goes the other way through mktime. A date-time that cannot be converted gives an
 * empty date or the epoch's text, and a text that cannot be read gives nullopt.
 */
#include "platform/local_time.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace platform {

namespace {
constexpr double seconds_per_day = 86400.0;

bool to_local_tm(double date_time, std::tm& out) {
    // Checked before llround, whose result is unspecified for NaN or a value too large; 1e7 days
    // is some 27,000 years either way.
    if (!std::isfinite(date_time) || std::fabs(date_time) > 1e7) {
        return false;
    }
    const auto seconds = static_cast<std::time_t>(std::llround(date_time * seconds_per_day));
    return localtime_r(&seconds, &out) != nullptr;
}
}  // namespace

CalendarDate local_date_of(double date_time) {
    std::tm tm{};
    if (!to_local_tm(date_time, tm)) {
        return {};
    }
    return {tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900};
}

std::string format_local(double date_time) {
    std::tm tm{};
    if (!to_local_tm(date_time, tm)) {
        return "1970-01-01T00:00:00";
    }
    std::array<char, 32> buf{};
    std::strftime(buf.data(), buf.size(), "%Y-%m-%dT%H:%M:%S", &tm);
    return buf.data();
}

std::optional<double> parse_local(std::string_view text) {
    if (text.size() != 19) {
        return std::nullopt;
    }
    std::tm tm{};
    int year = 0;
    int month = 0;
    char tail = 0;
    const std::string copy(text);
    // A seventh conversion means something follows the seconds, so exactly six are wanted.
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month, &tm.tm_mday,
                    &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &tail) != 6) {
        return std::nullopt;
    }
    if (year < 1970 || year > 9999 || month < 1 || month > 12 || tm.tm_mday < 1 ||
        tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 59) {
        return std::nullopt;
    }
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    // A negative flag lets mktime work out whether daylight saving applies.
    tm.tm_isdst = -1;
    std::tm check = tm;
    const std::time_t t = std::mktime(&tm);
    // mktime normalises rather than refuses: 31 February 2023 becomes 3 March, so the changed day
    // gives it away.
    if (t == static_cast<std::time_t>(-1) || tm.tm_mday != check.tm_mday) {
        return std::nullopt;  // 31 February and the like
    }
    return static_cast<double>(t) / seconds_per_day;
}

double system_now() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<double>(ms) / 1000.0 / seconds_per_day;
}

}  // namespace platform
