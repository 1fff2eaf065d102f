/*
 * Checks the figures drawn from a training log: the streak with its weekly target, the reps of the
 * last twelve weeks and the trained days of a month. The log's date texts are parsed by
 * training_of into a Training, which streak_of, weekly_reps and trained_in_month then read. Days
 * are handled as running numbers, with today passed in, so nothing depends on the real clock.
 * Where a week begins is passed in too, and it can change every figure counted by weeks.
 */
#include "records/progress_figures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace records::progress;

std::vector<LoggedDay> log_of(const std::vector<std::string>& dates, double reps = 10) {
    std::vector<LoggedDay> log;
    for (const std::string& d : dates) {
        log.push_back({d, reps});
    }
    return log;
}

// value() throws on a text that is not a date, so a mistyped date fails the test instead of giving
// a wrong day.
long long day(const std::string& text) {
    return day_number(parse_date_text(text).value());
}

// Every day from first to last, as D/M/YYYY.
std::vector<std::string> daily(const std::string& first, const std::string& last) {
    std::vector<std::string> out;
    // Steps through day numbers, which takes the loop over the ends of months and years without
    // any special case.
    for (long long d = day(first); d <= day(last); ++d) {
        const CalendarDate c = date_of(d);
        out.push_back(std::to_string(c.day) + "/" + std::to_string(c.month) + "/" +
                      std::to_string(c.year));
    }
    return out;
}

// Takes the first list by value, so the shared five_weeks is not changed by the cases that extend
// it.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// today and first are inputs to streak_of; weeks, target and this_week are what it must return.
struct StreakCase {
    std::string what;
    std::vector<std::string> dates;
    std::string today;
    Weekday first;
    int weeks;
    int target;
    int this_week;
};

// Three days a week in the five weeks (Monday first) before the week of Tuesday 22/12/2026.
const std::vector<std::string> five_weeks{"16/11/2026", "18/11/2026", "20/11/2026", "23/11/2026",
                                          "25/11/2026", "27/11/2026", "30/11/2026", "2/12/2026",
                                          "4/12/2026",  "7/12/2026",  "9/12/2026",  "11/12/2026",
                                          "14/12/2026", "16/12/2026", "18/12/2026"};

TEST(ProgressFigures, StreakAndWeekCases) {
    constexpr Weekday monday = Weekday::monday;
    constexpr Weekday sunday = Weekday::sunday;
    // The target is the lower median of the training days in the eight weeks before the current
    // one, and at least 1. Across the daylight-saving change those weeks hold 3 3 0 0 0 0 0 0,
    // whose lower median 0 is raised to 1. The streak counts back over weeks that reach the
    // target. In the case that is daily for months it ends after 15 weeks, because 1/9/2026 is a
    // Tuesday and its week has only six days. The current week adds to the streak once it reaches
    // the target.
    const std::vector<StreakCase> cases{
        {"an empty log: no streak, a target of one day", {}, "22/12/2026", monday, 0, 1, 0},
        // The 8 weeks before: 3 3 3 3 3 0 0 0, whose lower median is 3.
        {"mid-week, short of the target: the week in progress does not break the streak",
         joined(five_weeks, {"21/12/2026"}), "22/12/2026", monday, 5, 3, 1},
        {"mid-week, at the target: the week in progress counts",
         joined(five_weeks, {"21/12/2026", "22/12/2026", "23/12/2026"}), "22/12/2026", monday, 6, 3,
         3},
        {"a week below the target ends the streak",
         {"2/11/2026", "3/11/2026", "4/11/2026", "9/11/2026", "16/11/2026", "17/11/2026",
          "18/11/2026", "23/11/2026", "24/11/2026", "25/11/2026", "30/11/2026", "1/12/2026",
          "2/12/2026", "7/12/2026", "8/12/2026", "9/12/2026", "14/12/2026", "15/12/2026",
          "16/12/2026"},
         "22/12/2026",
         monday,
         5,
         3,
         0},
        // Two workouts on 9/12 are one training day: that week has 2, short of 3.
        {"two workouts in a day count one day",
         {"2/11/2026",  "4/11/2026",  "6/11/2026",  "9/11/2026",  "11/11/2026", "13/11/2026",
          "16/11/2026", "18/11/2026", "20/11/2026", "23/11/2026", "25/11/2026", "27/11/2026",
          "30/11/2026", "2/12/2026",  "4/12/2026",  "7/12/2026",  "9/12/2026",  "9/12/2026",
          "14/12/2026", "16/12/2026", "18/12/2026"},
         "22/12/2026",
         monday,
         1,
         3,
         0},
        // Daily from 1/12/2026: the weeks before that of 4/1/2027 hold 7 7 7 7 6 0 0 0.
        {"a week across the year's end", daily("1/12/2026", "4/1/2027"), "5/1/2027", monday, 5, 6,
         1},
        {"daily for months: the target is all seven days", daily("1/9/2026", "21/12/2026"),
         "22/12/2026", monday, 15, 7, 1},
        // Summer time ended on Sunday 25/10/2026 in Europe, on 1/11/2026 in America: weeks are
        // calendar days, whatever the clock did.
        {"weeks from Sunday across a daylight-saving change",
         {"18/10/2026", "20/10/2026", "22/10/2026", "25/10/2026", "27/10/2026", "31/10/2026",
          "1/11/2026"},
         "2/11/2026",
         sunday,
         3,
         1,
         1},
        {"weeks from Monday across a daylight-saving change",
         {"18/10/2026", "20/10/2026", "22/10/2026", "25/10/2026", "27/10/2026", "31/10/2026",
          "1/11/2026"},
         "2/11/2026",
         monday,
         3,
         1,
         0},
        {"hand-edited dates that are not dates are left out",
         joined(five_weeks, {"31/11/2026", "yesterday", "", "None", "22/13/2026", "22/12/26",
                             "22/12/2026x", "-1/12/2026", "22//2026", "29/2/2026"}),
         "22/12/2026", monday, 5, 3, 0},
        // Sunday 20/12/2026 opens an English week and ends a German one.
        {"weeks from Sunday, as in English", joined(five_weeks, {"20/12/2026"}), "20/12/2026",
         sunday, 5, 3, 1},
        {"weeks from Monday, as in the other languages", joined(five_weeks, {"20/12/2026"}),
         "20/12/2026", monday, 5, 1, 4},
    };
    for (const StreakCase& c : cases) {
        // Names the case in every failure below, as the three numbers alone would not tell which
        // one broke.
        SCOPED_TRACE(c.what);
        const Streak s = streak_of(training_of(log_of(c.dates)), day(c.today), c.first);
        EXPECT_EQ(s.weeks, c.weeks);
        EXPECT_EQ(s.target, c.target);
        EXPECT_EQ(s.this_week, c.this_week);
    }
}

TEST(ProgressFigures, WeeksBeginByLanguageAndCalendar) {
    EXPECT_EQ(week_start_of_language("en"), Weekday::sunday);
    EXPECT_EQ(week_start_of_language("de"), Weekday::monday);
    EXPECT_EQ(week_start_of_language("ru"), Weekday::monday);
    EXPECT_EQ(week_start_of_language("pt_BR"), Weekday::monday);
    // Weekdays are numbered from Monday as 0, whatever day a language begins its week on.
    EXPECT_EQ(weekday_of(day("1/1/1970")), 3);  // a Thursday
    EXPECT_EQ(weekday_of(day("25/10/2026")), 6);
    EXPECT_EQ(weekday_of(day("31/12/1969")), 2);
    // 3/1/2027 is a Sunday: it closes the week that began on Monday 28/12/2026, but opens its own
    // when weeks start on Sunday. The Saturday before it goes back six days, into the old year.
    EXPECT_EQ(week_start(day("3/1/2027"), Weekday::monday), day("28/12/2026"));
    EXPECT_EQ(week_start(day("3/1/2027"), Weekday::sunday), day("3/1/2027"));
    EXPECT_EQ(week_start(day("2/1/2027"), Weekday::sunday), day("27/12/2026"));
    // From text to day number and back must give the same date, at both ends of the accepted years
    // 1000 to 9999 and for a leap day. Leading zeros, as in 05/01/2026, are accepted.
    for (const std::string text :
         {"29/2/2024", "1/3/2000", "31/12/9999", "1/1/1000", "05/01/2026"}) {
        const CalendarDate d = parse_date_text(text).value();
        EXPECT_EQ(date_of(day_number(d)), d) << text;
    }
    // 1900 is divisible by 100 but not by 400, so it is not a leap year.
    EXPECT_FALSE(parse_date_text("29/2/1900"));
    EXPECT_FALSE(parse_date_text("1/1/999"));
    EXPECT_FALSE(parse_date_text("1/1/10000"));
}

TEST(ProgressFigures, RepsOfTheLastTwelveWeeksAndTheMonthsDays) {
    // Three entries of 40 reps each, two of them on the same day: reps add up for each entry,
    // while training days count once.
    std::vector<LoggedDay> log = log_of({"7/12/2026", "9/12/2026", "9/12/2026"}, 40);
    log.push_back({"22/12/2026", 30});
    log.push_back({"22/12/2026", 1e15});  // hand-edited past any real total: counts nothing
    log.push_back({"31/11/2026", 500});   // not a date
    log.push_back({"29/9/2026", 25});     // week 13 back: off the chart
    log.push_back({"5/10/2026", -3});     // negative reps: a training day without reps
    const Training t = training_of(log);
    const auto weeks = weekly_reps(t, day("22/12/2026"), Weekday::monday);
    // Oldest week first: the chart ends with the week of today, 21/12, and starts eleven weeks
    // earlier, on 5/10.
    EXPECT_EQ(weeks.front().start, day("5/10/2026"));
    EXPECT_EQ(weeks.back().start, day("21/12/2026"));
    std::vector<double> reps;
    for (const WeekReps& w : weeks) {
        reps.push_back(w.reps);
    }
    // The week of 7/12 has 3 * 40 = 120, the next one has none, and the current one has the 30
    // alone, without the 1e15. The first week stays at 0 in spite of the -3 logged in it.
    EXPECT_EQ(reps, (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0, 0, 120, 0, 30}));

    const MonthDays december = trained_in_month(t, 2026, 12);
    // Must hold before the loop below asks for days up to 31.
    ASSERT_EQ(december.length, 31);
    std::vector<int> trained;
    for (int d = 1; d <= 31; ++d) {
        if (december.on(d)) {
            trained.push_back(d);
        }
    }
    EXPECT_EQ(trained, (std::vector<int>{7, 9, 22}));
    EXPECT_EQ(december.count(), 3);
    EXPECT_EQ(trained_in_month(t, 2024, 2).length, 29);
    // The entry with -3 reps adds nothing to the chart but is still a training day of October. The
    // one from September does not count here.
    EXPECT_EQ(trained_in_month(t, 2026, 10).count(), 1);
    EXPECT_TRUE(t.trained(day("5/10/2026")));
}

}  // namespace
