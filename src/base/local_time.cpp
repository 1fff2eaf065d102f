#include "base/local_time.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace base {

namespace {
constexpr double seconds_per_day = 86400.0;

bool to_local_tm(double date_time, std::tm& out) {
    if (!std::isfinite(date_time) || std::fabs(date_time) > 1e7) {
        return false;
    }
    const auto seconds = static_cast<std::time_t>(std::llround(date_time * seconds_per_day));
    return localtime_r(&seconds, &out) != nullptr;
}
// The wall-clock time of tm as seconds on a calendar without time zones, to compare wall times.
long long wall_seconds(std::tm tm) {
    tm.tm_isdst = 0;
    return static_cast<long long>(timegm(&tm));
}

std::optional<long long> local_wall_seconds(std::time_t t) {
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr) {
        return std::nullopt;
    }
    return wall_seconds(tm);
}

// The earliest instant whose local wall time is want: of the readings of an ambiguous time (the
// hour repeated when the clocks go back) the first; of a time that the clocks skip, the instant
// they skip to.
std::optional<std::time_t> instant_of_wall(const std::tm& fields) {
    const long long want = wall_seconds(fields);
    std::optional<std::time_t> best;
    std::vector<std::time_t> tried;
    for (const int isdst : {-1, 0, 1}) {
        std::tm tm = fields;
        tm.tm_isdst = isdst;
        const std::time_t t = std::mktime(&tm);
        if (t == static_cast<std::time_t>(-1)) {
            continue;
        }
        tried.push_back(t);
        if (local_wall_seconds(t) == want && (!best || t < *best)) {
            best = t;
        }
    }
    if (best || tried.empty()) {
        return best;
    }
    // In a gap the readings land on both sides of it: the first instant at or past want lies
    // between them.
    std::time_t lo = *std::min_element(tried.begin(), tried.end());
    std::time_t hi = *std::max_element(tried.begin(), tried.end());
    if (local_wall_seconds(hi).value_or(want - 1) < want || local_wall_seconds(lo) >= want) {
        return hi;
    }
    while (hi - lo > 1) {
        const std::time_t mid = lo + (hi - lo) / 2;
        (local_wall_seconds(mid).value_or(want) >= want ? hi : lo) = mid;
    }
    return hi;
}

}  // namespace

double add_local_days(double date_time, int days) {
    std::tm tm{};
    if (!to_local_tm(date_time, tm)) {
        return date_time + days;
    }
    // The part of a second that the local fields do not hold is carried over as it is.
    const double seconds = date_time * seconds_per_day;
    const double below_second = seconds - std::round(seconds);
    tm.tm_mday += days;
    const auto t = instant_of_wall(tm);
    if (!t) {
        return date_time + days;
    }
    return (static_cast<double>(*t) + below_second) / seconds_per_day;
}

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
    tm.tm_isdst = -1;
    std::tm check = tm;
    const std::time_t t = std::mktime(&tm);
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

}  // namespace base
