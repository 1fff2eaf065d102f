/*
 * Turns the stored training log into the figures a progress display needs: streak, weekly reps,
 * trained days of a month and weekly comfort. training_of comes first: it parses, sorts and merges
 * the entries into two lists, days and reps, that match index by index. The later functions find a
 * week or month in them by binary search, so they depend on days being ascending and without
 * repeats. No state is kept here; today and the first weekday are passed in, and week_start gives
 * the functions that work in weeks the same week boundaries.
 */
#include "records/progress_figures.h"

#include <algorithm>
#include <cmath>

namespace records::progress {

namespace {

constexpr int days_per_week = 7;
// As the record pages show reps: a hand-edited value past any real total counts nothing.
constexpr double max_counted_reps = 1e12;
// The log writes a year in four digits.
constexpr int first_year = 1000;
constexpr int last_year = 9999;

// A whole number of one to `digits` digits, the whole of text.
std::optional<int> whole_number(std::string_view text, std::size_t digits) {
    // The length limit also keeps value from overflowing, as the callers allow at most 4 digits.
    // Signs and spaces are refused, since each character has to be a digit.
    if (text.empty() || text.size() > digits) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

bool leap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Negative, infinite, NaN and oversized values become 0 rather than dropping the entry, so the day
// itself still counts as trained.
double counted(double reps) {
    return std::isfinite(reps) && reps > 0 && reps <= max_counted_reps ? reps : 0;
}

}  // namespace

// The civil calendar's day count (proleptic Gregorian), in eras of 400 years.

int days_in_month(int year, int month) {
    // A month outside 1 to 12 has 0 days, which trained_in_month uses to notice it.
    static constexpr std::array<int, 12> lengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return 0;
    }
    return month == 2 && leap(year) ? 29 : lengths.at(static_cast<std::size_t>(month - 1));
}

// Reads day/month/year, with one or two digits for the day and month and exactly four for the
// year: 5/3/2024 is 5 March. A third slash ends up in the year and fails there. The month is
// checked before the day's limit is looked up, and 29/2/2023 is refused because that February has
// 28 days.
std::optional<CalendarDate> parse_date_text(std::string_view text) {
    const std::size_t a = text.find('/');
    if (a == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t b = text.find('/', a + 1);
    if (b == std::string_view::npos) {
        return std::nullopt;
    }
    const auto day = whole_number(text.substr(0, a), 2);
    const auto month = whole_number(text.substr(a + 1, b - a - 1), 2);
    const std::string_view year_text = text.substr(b + 1);
    const auto year = year_text.size() == 4 ? whole_number(year_text, 4) : std::nullopt;
    if (!day || !month || !year || *year < first_year || *year > last_year || *month < 1 ||
        *month > 12 || *day < 1 || *day > days_in_month(*year, *month)) {
        return std::nullopt;
    }
    return CalendarDate{*day, *month, *year};
}

int weekday_of(long long day) {
    // 1970-01-01 was a Thursday.
    const long long r = (day + 3) % days_per_week;
    // Monday is 0 and Sunday 6. The remainder of a negative number can be negative, so days before
    // 1970 need the correction: day -4 gives -1, which becomes 6, a Sunday.
    return static_cast<int>(r < 0 ? r + days_per_week : r);
}

Weekday week_start_of_language(std::string_view code) {
    return code == "en" ? Weekday::sunday : Weekday::monday;
}

long long week_start(long long day, Weekday first) {
    // Weekday has to be numbered as weekday_of counts, from Monday as 0. Adding 7 keeps the
    // difference from going negative: a Monday in weeks that start on day 6 gives (0 - 6 + 7) % 7
    // = 1 day back.
    const int back = (weekday_of(day) - static_cast<int>(first) + days_per_week) % days_per_week;
    return day - back;
}

bool Training::trained(long long day) const {
    return std::binary_search(days.begin(), days.end(), day);
}

Training training_of(const std::vector<LoggedDay>& log) {
    std::vector<std::pair<long long, double>> entries;
    entries.reserve(log.size());
    for (const LoggedDay& entry : log) {
        if (const auto date = parse_date_text(entry.date)) {
            entries.emplace_back(day_number(*date), counted(entry.reps));
        }
    }
    // Sorting puts entries of one day side by side, so the loop below can merge them by looking at
    // the last day alone. Two entries of 20 and 30 reps on one day become one trained day with 50.
    std::sort(entries.begin(), entries.end());
    Training t;
    for (const auto& [day, reps] : entries) {
        if (t.days.empty() || t.days.back() != day) {
            t.days.push_back(day);
            t.reps.push_back(reps);
        } else {
            t.reps.back() += reps;
        }
    }
    return t;
}

namespace {

// Training days in the week from start on.
int days_in_week(const Training& t, long long start) {
    // The week includes start and excludes start + 7. As each day is listed once, the difference
    // is a number of days, not of entries.
    const auto from = std::lower_bound(t.days.begin(), t.days.end(), start);
    const auto to = std::lower_bound(from, t.days.end(), start + days_per_week);
    return static_cast<int>(to - from);
}

}  // namespace

Streak streak_of(const Training& training, long long today, Weekday first) {
    const long long this_week = week_start(today, first);
    // The lower median of the 8 weeks: the least count that half of them do not exceed.
    std::array<int, days_per_week + 1> weeks_with{};
    for (int k = 0; k < target_weeks; ++k) {
        // Counts how many of the past weeks had 0, 1, up to 7 training days. The k + 1 leaves out
        // the current week, which is not over yet.
        ++weeks_with.at(static_cast<std::size_t>(std::min(
            days_in_week(training, this_week - days_per_week * (k + 1LL)), days_per_week)));
    }
    int median = 0;
    // Walks up the counts until half the weeks are covered. For weeks of 0, 0, 2, 3, 3, 3, 4 and 5
    // days, seen goes 2, 2, 3, 6 and stops at a median of 3.
    for (int seen = weeks_with.at(0); seen < target_weeks / 2;
         seen += weeks_with.at(static_cast<std::size_t>(median))) {
        ++median;
    }
    Streak s;
    // At least 1, because a target of 0 would let weeks without training extend the streak.
    s.target = std::clamp(median, 1, days_per_week);
    s.this_week = days_in_week(training, this_week);
    // A current week short of its target adds nothing but does not end the streak: the walk below
    // still counts the weeks before it.
    s.weeks = s.this_week >= s.target ? 1 : 0;
    // Back week by week while each holds the target; the log's first day ends the walk.
    const long long oldest = training.days.empty() ? this_week : training.days.front();
    // The week that holds the oldest day is still looked at. With an empty log, oldest is
    // this_week and the loop does not run.
    for (long long start = this_week - days_per_week; start + days_per_week > oldest;
         start -= days_per_week) {
        if (days_in_week(training, start) < s.target) {
            break;
        }
        ++s.weeks;
    }
    return s;
}

std::array<WeekReps, chart_weeks> weekly_reps(const Training& training, long long today,
                                              Weekday first) {
    std::array<WeekReps, chart_weeks> out{};
    const long long this_week = week_start(today, first);
    for (int k = 0; k < chart_weeks; ++k) {
        WeekReps& w = out.at(static_cast<std::size_t>(k));
        // The oldest week comes first and the current one last: with twelve weeks, k = 0 starts 77
        // days before this week.
        w.start = this_week - days_per_week * (chart_weeks - 1LL - k);
        const auto from = std::lower_bound(training.days.begin(), training.days.end(), w.start);
        const auto to = std::lower_bound(from, training.days.end(), w.start + days_per_week);
        for (auto it = from; it != to; ++it) {
            w.reps += training.reps.at(static_cast<std::size_t>(it - training.days.begin()));
        }
    }
    return out;
}

MonthDays trained_in_month(const Training& training, int year, int month) {
    MonthDays out;
    out.length = days_in_month(year, month);
    if (out.length == 0) {
        return out;
    }
    const long long first_day = day_number({1, month, year});
    const auto from = std::lower_bound(training.days.begin(), training.days.end(), first_day);
    const auto to = std::lower_bound(from, training.days.end(), first_day + out.length);
    for (auto it = from; it != to; ++it) {
        // Bit 0 stands for the 1st, so a month of 31 days fits in the 32 bits.
        out.trained |= std::uint32_t{1} << (*it - first_day);
    }
    return out;
}

bool MonthDays::on(int day) const {
    // The range is tested before the shift, so day 0 cannot shift by a negative amount.
    return day >= 1 && day <= length && (trained >> (day - 1) & 1U) != 0;
}

int MonthDays::count() const {
    int n = 0;
    for (int day = 1; day <= length; ++day) {
        n += on(day) ? 1 : 0;
    }
    return n;
}

std::array<std::optional<double>, comfort_weeks> weekly_comfort(
    const std::map<long long, int>& ratings, long long today, Weekday first) {
    std::array<std::optional<double>, comfort_weeks> out{};
    const long long this_week = week_start(today, first);
    for (int k = 0; k < comfort_weeks; ++k) {
        const long long start = this_week - days_per_week * (comfort_weeks - 1LL - k);
        std::vector<int> week;
        for (auto it = ratings.lower_bound(start);
             it != ratings.end() && it->first < start + days_per_week && it->first <= today; ++it) {
            week.push_back(it->second);
        }
        if (week.empty()) {
            continue;
        }
        std::sort(week.begin(), week.end());
        const std::size_t n = week.size();
        // An even number of ratings takes the mean of the middle two, and dividing by 2.0 keeps
        // the half: 3 and 4 give 3.5. Weeks without a rating were skipped above and stay empty,
        // which differs from a rating of 0.
        out.at(static_cast<std::size_t>(k)) =
            n % 2 == 1 ? week[n / 2] : (week[n / 2 - 1] + week[n / 2]) / 2.0;
    }
    return out;
}

}  // namespace records::progress
