/*
 * Checks that adding days to a local time keeps the clock time across daylight-saving changes,
 * first on the date functions and then through a whole scripted workout. Each test sets its time
 * zone before it parses or formats a time, because both go by the process's TZ.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "base/local_time.h"
#include "headless_run.h"
#include "test_files.h"

namespace {

// The process's time zone for one test; the tests run with TZ=UTC otherwise.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            // Copied into a string, because the setenv below may invalidate the pointer that
            // getenv returned.
            old_ = old;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // Puts back the earlier zone, or no zone at all if there was none, and calls tzset so that the
    // C library takes notice.
    ~TimeZone() {
        if (old_) {
            ::setenv("TZ", old_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    // A copy would restore TZ a second time, at a moment of its own.
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    // Empty means that TZ was not set, which differs from being set to an empty string.
    std::optional<std::string> old_;
};

struct DayCase {
    const char* zone;
    const char* from;
    int days;
    const char* to;
    const char* why;
};

// A local time that the change skips becomes the first one after the gap: 02:30 on 28 March does
// not exist in Berlin, and the result is 03:00, not 03:30.
constexpr DayCase day_cases[] = {
    {"Europe/Berlin", "2027-03-27T09:00:00", 1, "2027-03-28T09:00:00", "23 hours: clocks go on"},
    {"Europe/Berlin", "2027-03-27T09:00:00", 2, "2027-03-29T09:00:00", "the reminder"},
    {"Europe/Berlin", "2027-10-30T09:00:00", 1, "2027-10-31T09:00:00", "25 hours: clocks go back"},
    {"America/New_York", "2027-03-13T23:30:00", 1, "2027-03-14T23:30:00", "near midnight"},
    {"America/New_York", "2027-03-13T23:30:00", 2, "2027-03-15T23:30:00", "near midnight"},
    {"Europe/Berlin", "2027-03-27T02:30:00", 1, "2027-03-28T03:00:00", "skipped: the next time"},
    {"America/New_York", "2027-03-13T02:15:20", 1, "2027-03-14T03:00:00", "skipped"},
    {"Europe/Berlin", "2027-10-30T02:30:00", 1, "2027-10-31T02:30:00", "happens twice"},
    {"UTC", "2026-12-31T10:00:00", 1, "2027-01-01T10:00:00", "a new year"},
    {"UTC", "2028-02-28T23:59:59", 2, "2028-03-01T23:59:59", "a leap day"},
    {"Australia/Lord_Howe", "2027-04-03T09:00:00", 1, "2027-04-04T09:00:00", "half an hour back"},
};

TEST(LocalTime, TomorrowIsTheSameLocalTimeOnTheNextCalendarDay) {
    for (const DayCase& c : day_cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.from + " +" + std::to_string(c.days) + ": " +
                     c.why);
        // Lives for one round of the loop, so each case starts from the zone the process had
        // before.
        const TimeZone zone(c.zone);
        const auto from = base::parse_local(c.from);
        ASSERT_TRUE(from);
        EXPECT_EQ(base::format_local(base::add_local_days(*from, c.days)), c.to);
    }
}

TEST(LocalTime, TheFractionOfASecondIsCarriedOver) {
    const TimeZone zone("Europe/Berlin");
    // Times are counted in days, so 0.25 / 86400 is a quarter of a second.
    const double from = *base::parse_local("2027-03-27T09:00:00") + 0.25 / 86400;
    const double to = base::add_local_days(from, 1);
    EXPECT_NEAR((to - *base::parse_local("2027-03-28T09:00:00")) * 86400, 0.25, 1e-4);
}

// The workout booked on the day before the clocks go on: the next training day and the reminder
// keep their local time.
TEST(LocalTime, AWorkoutBookedBeforeTheClocksGoOnKeepsItsLocalTime) {
    const TimeZone zone("Europe/Berlin");
    const test_support::TestFolder folder("bw-local-time-");
    const std::filesystem::path& dir = folder.path();
    // The unnamed stream is flushed and closed at the end of this statement, before the run reads
    // the file.
    std::ofstream(dir / "savedata.ini") << "[save1]\nFirsttime=0\nProgress=111\n";
    // Start, three sets with the rests skipped, then the completion screen books the day in the
    // frame after it opens and the reminder in the frame after that.
    const auto run = test_support::run_headless(
        dir, "2027-03-27T09:00:00",
        "frames 15\npress 320 640\nframes 1\npress 320 750\n"
        "frames 15\npress 320 850\nframes 15\npress 320 850\nframes 15\npress 320 850\n"
        "frames 15\npress 320 850\nframes 15\npress 320 850\nframes 3\nevents\nglobals\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // The text searched for ends after the minutes, so the seconds that pass during the script's
    // frames do not matter.
    EXPECT_NE(run.out.find("global nextworkout 2027-03-28T09:00:"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("notify 2027-03-29T09:00:"), std::string::npos) << run.out;
}

}  // namespace
