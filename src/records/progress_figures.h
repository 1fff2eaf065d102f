#pragma once

// The figures of the progress screen, as pure functions of the day log: which days were trained,
// the weekly streak against its target, the reps of each week. Days are counted in calendar days,
// so a daylight-saving change or a time zone never moves one.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar_date.h"

namespace records::progress {

using base::CalendarDate;

// A calendar day as a number: days since 1970-01-01.
using base::day_number;
inline CalendarDate date_of(long long day) {
    return base::date_of_day(day);
}
int days_in_month(int year, int month);

// A date text as the day log stores it, "D/M/YYYY" with a four-digit year (a leading zero of the
// day or month is taken too); nothing for a text that is not a date of the calendar, which is
// left out rather than guessed at.
std::optional<CalendarDate> parse_date_text(std::string_view text);

// Weekdays counted from Monday.
enum class Weekday { monday = 0, sunday = 6 };
int weekday_of(long long day);  // 0 Monday ... 6 Sunday
// Where a language's weeks begin: on Sunday in English, on Monday in every other.
Weekday week_start_of_language(std::string_view code);
// The first day of the week that holds day.
long long week_start(long long day, Weekday first);

// One entry of the day log as stored.
struct LoggedDay {
    std::string date;  // its date text
    double reps = 0;   // its planned reps
};

// The day log as the figures read it: each trained calendar day once, oldest first, with the
// planned reps of every entry on it added up (two workouts on a day are one training day).
struct Training {
    std::vector<long long> days;
    std::vector<double> reps;  // beside days

    bool trained(long long day) const;
};
Training training_of(const std::vector<LoggedDay>& log);

// The weekly streak: how many weeks in a row, up to this one, had at least `target` training days.
// The target is the lower median of the training days of the 8 weeks before this one (weeks
// before the first workout count 0), at least 1 and at most 7. The week in progress counts once it
// reaches the target and never breaks the streak.
struct Streak {
    int weeks = 0;
    int target = 1;
    int this_week = 0;  // training days this week
};
constexpr int target_weeks = 8;
Streak streak_of(const Training& training, long long today, Weekday first);

// The planned reps of each of the last 12 weeks, oldest first; the last is this week.
constexpr int chart_weeks = 12;
struct WeekReps {
    long long start = 0;  // the week's first day
    double reps = 0;
};
std::array<WeekReps, chart_weeks> weekly_reps(const Training& training, long long today,
                                              Weekday first);

// The days of a month that were trained.
struct MonthDays {
    int length = 0;             // days in the month
    std::uint32_t trained = 0;  // bit d - 1 for day d

    bool on(int day) const;
    int count() const;
};
MonthDays trained_in_month(const Training& training, int year, int month);

// How the back felt in each of the last 4 weeks, oldest first, the last this week: the median of
// the week's ratings (0 to 10, a day counted once), nothing for a week without one.
constexpr int comfort_weeks = 4;
std::array<std::optional<double>, comfort_weeks> weekly_comfort(
    const std::map<long long, int>& ratings, long long today, Weekday first);

}  // namespace records::progress
