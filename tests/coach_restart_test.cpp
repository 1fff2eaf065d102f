// A cue turned off on the options screen stays off when the app starts again on the same data
// folder, and only that option's cues go quiet.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "headless_run.h"
#include "test_files.h"

namespace {

constexpr const char* now = "2026-12-22T09:00:00";

// A day at stage 1 from the start menu, its first rest waited out, then what reached the platform.
constexpr const char* day =
    "frames 15\ntap Today's Training\nframes 1\ntap Start Today\nframes 15\ntap Done\n"
    "frames 1801\nframes 15\ntap Done\nframes 15\ntap Continue\nframes 15\ntap Done\nframes 1\n"
    "events\n";

int lines_starting(const std::string& out, const std::string& prefix) {
    std::istringstream in(out);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        n += line.rfind(prefix, 0) == 0;
    }
    return n;
}

TEST(CoachRestart, AnOptionTurnedOffStaysOffInTheNextRunAndSilencesOnlyItsCues) {
    struct Case {
        const char* option;
        int cues, spoken, buzzes;  // what the next run's day gives
    };
    // With a rest run out, a day has 7 cues (two chimes, three ticks, the rest's end, the finish),
    // 9 spoken lines (three sets, two rests, the count of three, praise) and 2 buzzes.
    for (const Case& c :
         {Case{"Sounds", 0, 9, 2}, Case{"Voice", 7, 0, 2}, Case{"Vibration", 7, 9, 0}}) {
        SCOPED_TRACE(c.option);
        test_support::TestFolder folder("bw-coach-");
        test_support::spit(folder.path() / "savedata.ini", "[save1]\nFirsttime=0\nProgress=111\n");
        const auto first = test_support::run_headless(
            folder.path(), now,
            std::string("frames 15\ntap Settings\nframes 15\ntap Options\nframes 15\ntap ") +
                c.option + "\nframes 1\nbuttons\n");
        ASSERT_EQ(first.status, 0) << first.err;
        ASSERT_NE(first.out.find("button \"" + std::string(c.option) + "\" 40"), std::string::npos);

        const auto next = test_support::run_headless(folder.path(), now, day);
        ASSERT_EQ(next.status, 0) << next.err;
        EXPECT_EQ(lines_starting(next.out, "cue "), c.cues) << next.out;
        EXPECT_EQ(lines_starting(next.out, "speak \""), c.spoken) << next.out;
        EXPECT_EQ(lines_starting(next.out, "vibrate "), c.buzzes) << next.out;
        EXPECT_GT(lines_starting(next.out, "click"), 0) << "the clicks are no cue";
    }
}

}  // namespace
