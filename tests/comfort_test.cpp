// The comfort check-in's rules and its file: when a rating is a flare-up, what a held workout
// writes, how the ratings are kept and merged, the progress screen's weeks and the export's column.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/calendar_date.h"
#include "device/card_stack.h"
#include "plan/comfort.h"
#include "records/progress_figures.h"
#include "save/comfort_log.h"
#include "save/record_copy.h"
#include "save/record_sync.h"
#include "save/reminder_time.h"
#include "save/save_file.h"
#include "test_files.h"

namespace {

using plan::DayRating;
using save::ComfortRating;

// The cases write every other day as an offset from this one, so today - 1 is yesterday and today
// - 8 already lies outside the week compared with.
constexpr long long today = 20'000;

// The flare-up compares today's rating with the median of the earlier ones, while the advice to
// rest looks at the rating alone. The two can therefore come apart: a 5 over a median of 3 is a
// flare-up without rest, and a 9 with no history is rest without a flare-up.
TEST(ComfortRules, AFlareUpIsTwoOrMoreAboveTheMedianOfTheSevenDaysBefore) {
    struct Case {
        const char* what;
        // Newest first and without today's rating, which the loop adds from the field below.
        std::vector<DayRating> before;  // days before today
        int rating;                     // today's
        bool flare;
        bool rest;
    };
    // The ratings 3, 3 and 4 have the median 3, so 4 is a rise of 1 and 5 a rise of 2, the
    // smallest that counts. An even number of ratings takes the mean of the middle two: 4 and 5
    // give 4.5, and an 8 is 3.5 above it.
    const std::vector<Case> cases = {
        {"no history", {}, 9, false, true},
        {"a rise of 1", {{today - 1, 3}, {today - 2, 3}, {today - 3, 4}}, 4, false, false},
        {"a rise of 2", {{today - 1, 3}, {today - 2, 3}, {today - 3, 4}}, 5, true, false},
        {"a rise of 3", {{today - 1, 3}, {today - 2, 3}, {today - 3, 4}}, 6, true, false},
        {"a fall", {{today - 1, 6}, {today - 2, 7}}, 2, false, false},
        // 2 and 4 in the week: a median of 3, so 5 is a flare-up and 4 is not.
        {"an even week", {{today - 1, 2}, {today - 6, 4}}, 5, true, false},
        {"an even week, a rise of 1", {{today - 1, 2}, {today - 6, 4}}, 4, false, false},
        // Days without a rating count nothing; one lone day is the whole week.
        {"skipped days", {{today - 5, 2}}, 4, true, false},
        // The day 8 before is outside the week: nothing to compare with.
        {"only older days", {{today - 8, 1}, {today - 30, 0}}, 6, false, false},
        {"a rating of 8 with a steady week", {{today - 1, 8}, {today - 2, 7}}, 8, false, true},
        {"a rating of 8 as a rise", {{today - 1, 4}, {today - 2, 5}}, 8, true, true},
        {"from 0", {{today - 1, 0}, {today - 2, 0}, {today - 3, 1}}, 2, true, false},
    };
    for (const Case& c : cases) {
        std::vector<DayRating> ratings = c.before;
        // Today's rating goes in the same list as the history, at its end although the days before
        // it run backwards. The rule has to find it by its day number, not by its place.
        ratings.push_back({today, c.rating});
        EXPECT_EQ(plan::is_flare(ratings, today), c.flare) << c.what;
        EXPECT_EQ(plan::suggests_rest(c.rating), c.rest) << c.what;
    }
    // A day not rated is no flare-up, whatever came before.
    EXPECT_FALSE(plan::is_flare({{today - 1, 0}}, today));
    // The middle value of 1, 5 and 9, each on its own day.
    EXPECT_EQ(plan::median_before({{today - 1, 1}, {today - 2, 5}, {today - 3, 9}}, today), 5);
    // Today's own rating is no part of what it is compared with. If it were, this would give 9,
    // and a high rating would hide its own rise.
    EXPECT_EQ(plan::median_before({{today, 9}}, today), std::nullopt);
}

// Holding acts on the way up alone: a rating of too easy leaves the code as it was, while too hard
// still steps down and just right still stays.
TEST(ComfortRules, AHeldWorkoutNeverMovesUpAndOtherwiseFollowsThePlan) {
    using plan::FeedbackRating;
    struct Case {
        double code;
        FeedbackRating rating;
        // The code to be written after the workout; for the first three cases it equals the code
        // that went in.
        double held;
    };
    const std::vector<Case> cases = {
        {112, FeedbackRating::too_easy, 112},  // would be 122
        {132, FeedbackRating::too_easy, 132},  // would be level 2
        {831, FeedbackRating::too_easy, 831},  // would end the programme
        {122, FeedbackRating::too_hard, 112},  // down is as ever
        {122, FeedbackRating::just_right, 122},
    };
    for (const Case& c : cases) {
        const auto next = plan::held_transition(c.code, c.rating);
        ASSERT_TRUE(next) << c.code;
        EXPECT_EQ(next->code, c.held) << c.code;
        // This holds for 831 too: since the code stays, the day ends like any other and not with
        // the end of the programme.
        EXPECT_EQ(next->screen, plan::EndScreen::day_done) << c.code;
    }
    // A code that is not a whole number names no workout, so there is no transition to hold and
    // the result is empty.
    EXPECT_FALSE(plan::held_transition(111.5, FeedbackRating::too_easy));
}

// Each question gets an id, and its answer carries that id back, which is how a caller matches the
// two. Confirming and skipping both close the card and leave one answer to collect.
TEST(ComfortPad, TakesZeroToTenAndSkipsUnconfirmed) {
    platform::CardStack cards;
    const int id = cards.ask_on_scale("How?", 10, "Skip");
    ASSERT_NE(cards.top(), nullptr);
    EXPECT_EQ(cards.top()->buttons().at(platform::CardStack::cancel_button).label, "Skip");
    EXPECT_FALSE(cards.top()->buttons().at(platform::CardStack::ok_button).enabled);  // no preset
    cards.key(platform::CardStack::Key::digit, 1);
    // The digit is checked against the scale before it is taken, so the entry stays at 1 and the 0
    // that follows can still make it 10.
    cards.key(platform::CardStack::Key::digit, 1);  // 11 is off the scale: refused
    EXPECT_EQ(cards.top()->entry.text(), "1");
    cards.key(platform::CardStack::Key::digit, 0);
    cards.key(platform::CardStack::Key::enter);
    // Taking the answers also empties the queue: the second call further down gets the skipped
    // question's answer and not this one again.
    std::vector<platform::DialogAnswer> answers = cards.take_answers();
    ASSERT_EQ(answers.size(), 1U);
    EXPECT_EQ(answers[0].id, id);
    EXPECT_TRUE(answers[0].confirmed);
    EXPECT_EQ(answers[0].value, 10);
    const int skipped = cards.ask_on_scale("How?", 10, "Skip");
    cards.key(platform::CardStack::Key::escape);
    answers = cards.take_answers();
    ASSERT_EQ(answers.size(), 1U);
    EXPECT_EQ(answers[0].id, skipped);
    // A skip is still an answer, with its own id, and this flag is what tells it from a rating.
    EXPECT_FALSE(answers[0].confirmed);
    EXPECT_FALSE(cards.open());
}

TEST(ComfortLog, ReadsOnlyWellFormedLinesAndWritesThemBack) {
    // A line is the date, the device, the rating and the moment it was given, as days since 1970
    // with a fraction. 2026-12-22 is day 20809, so 20809.4 falls within it.
    const std::string text =
        "2026-12-22 phone 4 20809.4\n"
        "2026-12-21 desk 10 20808.5\n"
        "2026-02-30 phone 4 20000\n"    // no such day
        "2026-12-20 phone 11 20807\n"   // off the scale
        "2026-12-20 phone -1 20807\n"   // off the scale
        "2026-12-20 ph/one 3 20807\n"   // not a device id
        "2026-12-20 phone 3 20807 x\n"  // a word too many
        "2026-12-20 phone 3\n"          // one too few
        "26-12-20 phone 3 20807\n"      // not a date
        "\n";
    const std::vector<ComfortRating> read = save::parse_comfort(text);
    const long long d21 = base::day_number({21, 12, 2026});
    // A bad line costs only itself: the good ones are kept, wherever the others stand in the text.
    ASSERT_EQ(read.size(), 2U);
    // The text has the 22nd first, but reading sorts by day, so the 21st comes out first and the
    // text written back is in that order as well.
    EXPECT_EQ(read[0], (ComfortRating{d21, "desk", 10, 20808.5}));
    EXPECT_EQ(read[1], (ComfortRating{d21 + 1, "phone", 4, 20809.4}));
    EXPECT_EQ(save::comfort_text(read), "2026-12-21 desk 10 20808.5\n2026-12-22 phone 4 20809.4\n");
    EXPECT_EQ(save::parse_comfort(save::comfort_text(read)), read);
}

// A day and a device together identify a rating. For yesterday's phone the 6 given at 0.9 beats
// the 2 given at 0.5, whereas today's desk and phone ratings are two entries and both stay.
TEST(ComfortLog, AMergeKeepsEveryDeviceAndTheLaterRatingOfADayAndDevice) {
    const std::vector<ComfortRating> here = {{today, "phone", 3, 1.5},
                                             {today - 1, "phone", 2, 0.5}};
    const std::vector<ComfortRating> there = {{today, "desk", 7, 1.2},
                                              {today - 1, "phone", 6, 0.9}};
    const std::vector<ComfortRating> merged = save::merge_comfort(here, there);
    // The result must not depend on which side merges, or two devices that swap ratings could end
    // up with different lists.
    EXPECT_EQ(merged, save::merge_comfort(there, here));
    // Sorted by day and then by device, so desk stands before phone within today.
    EXPECT_EQ(merged, (std::vector<ComfortRating>{{today - 1, "phone", 6, 0.9},
                                                  {today, "desk", 7, 1.2},
                                                  {today, "phone", 3, 1.5}}));
    // Merging a list with itself adds nothing, so a sync may be repeated freely.
    EXPECT_EQ(save::merge_comfort(merged, merged), merged);
    // Of a day's devices, the rating given last is the day's.
    EXPECT_EQ(save::rating_by_day(merged), (std::map<long long, int>{{today - 1, 6}, {today, 3}}));
}

// The log starts without a file, which reads as no ratings. The steps build on each other: the
// counts below rely on the ratings stored before them.
TEST(ComfortLog, StoresPrivatelyReplacesTheDaysRatingAndIsGoneOnReset) {
    const test_support::TestFolder dir("bw-comfort-");
    save::ComfortLog log(dir.path() / save::ComfortLog::file_name);
    EXPECT_TRUE(log.ratings().empty());
    ASSERT_TRUE(log.rate({today, "phone", 4, 1.0}));
    ASSERT_TRUE(log.rate({today, "phone", 2, 1.1}));  // the same day again: the new answer
    ASSERT_TRUE(log.rate({today - 1, "phone", 5, 0.2}));
    EXPECT_EQ(save::rating_by_day(log.ratings()),
              (std::map<long long, int>{{today - 1, 5}, {today, 2}}));
    struct stat st {};
    ASSERT_EQ(::stat(log.path().c_str(), &st), 0);
    // The mask drops the file type bits; what is left lets the owner read and write and gives
    // nobody else access.
    EXPECT_EQ(st.st_mode & 0777U, 0600U);
    // The result tells whether the merge changed the log, which is why the same rating a second
    // time gives false.
    EXPECT_TRUE(log.merge_in({{today, "desk", 9, 2.0}}));
    EXPECT_FALSE(log.merge_in({{today, "desk", 9, 2.0}}));  // nothing new: nothing written
    // Yesterday's phone, today's phone and today's desk; the phone's second answer for today
    // replaced its first instead of adding one.
    EXPECT_EQ(log.ratings().size(), 3U);
    EXPECT_TRUE(log.reset());
    EXPECT_FALSE(std::filesystem::exists(log.path()));
    EXPECT_TRUE(log.ratings().empty());
}

// Each device writes a file under its own id in the shared folder and merges what the others left
// there, so neither overwrites the other's file.
TEST(ComfortSync, TwoDevicesEndWithEveryRatingAndTheRecordsSyncLeavesTheRatingsAlone) {
    const test_support::TestFolder dir("bw-comfort-");
    const std::string phone = "0123456789abcdef";
    const std::string desk = "fedcba9876543210";
    std::filesystem::create_directories(dir.path() / "sync");
    std::filesystem::create_directories(dir.path() / "phone");
    std::filesystem::create_directories(dir.path() / "desk");
    save::FolderPlace place(dir.path() / "sync");
    save::ComfortLog on_phone(dir.path() / "phone" / save::ComfortLog::file_name);
    save::ComfortLog on_desk(dir.path() / "desk" / save::ComfortLog::file_name);
    ASSERT_TRUE(on_phone.rate({today - 1, phone, 3, 1.0}));
    ASSERT_TRUE(on_desk.rate({today, desk, 7, 2.0}));
    EXPECT_FALSE(save::sync_comfort(on_phone, place, phone));
    EXPECT_FALSE(save::sync_comfort(on_desk, place, desk));
    // The phone needs a second turn: on its first the desk had not yet written its file. The desk
    // went second and already has both ratings.
    EXPECT_FALSE(save::sync_comfort(on_phone, place, phone));
    EXPECT_EQ(on_phone.ratings(), on_desk.ratings());
    EXPECT_EQ(save::rating_by_day(on_phone.ratings()),
              (std::map<long long, int>{{today - 1, 3}, {today, 7}}));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "sync" / save::comfort_file_name(phone)));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "sync" / save::comfort_file_name(desk)));
    // The record's sync takes the ratings' files for neither a record nor a stranger.
    test_support::spit(dir.path() / "phone" / "savedata.ini", "[save1]\nFirsttime=0\n");
    save::SaveFile record(dir.path() / "phone" / "savedata.ini");
    const save::SyncOutcome out = save::sync_record(record, place, phone, 3.0);
    EXPECT_TRUE(out.foreign.empty());
    EXPECT_TRUE(out.damaged.empty());
    // A device that never rated writes no ratings' file.
    save::ComfortLog none(dir.path() / "none.txt");
    // Both files have to go first. The phone's would make the check below fail by merely being
    // there, and the desk's would give the empty log ratings to merge.
    std::filesystem::remove(dir.path() / "sync" / save::comfort_file_name(phone));
    std::filesystem::remove(dir.path() / "sync" / save::comfort_file_name(desk));
    EXPECT_FALSE(save::sync_comfort(none, place, phone));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "sync" / save::comfort_file_name(phone)));
}

// The result runs from the oldest week to the current one, and a week without ratings keeps its
// place as an empty value.
TEST(ComfortWeeks, EachOfTheLastFourWeeksShowsItsMedianOrNothing) {
    using records::progress::Weekday;
    // 2026-12-24 is a Thursday; weeks from Monday: 30 Nov, 7, 14 and 21 Dec.
    const long long thursday = base::day_number({24, 12, 2026});
    const long long monday = thursday - 3;
    // 5, 1 and 6 have the median 5, where a mean would give 4. Were tomorrow's 0 counted, the last
    // week would show 3.5 instead of 7.
    const std::map<long long, int> ratings = {
        {monday - 29, 9},                                      // before the four weeks
        {monday - 21, 2}, {monday - 20, 4},                    // median 3
        {monday - 7, 5},  {monday - 6, 1},   {monday - 5, 6},  // median 5
        {monday, 7},      {thursday + 1, 0},                   // tomorrow is not counted
    };
    const auto weeks = records::progress::weekly_comfort(ratings, thursday, Weekday::monday);
    EXPECT_EQ(weeks[0], 3.0);
    EXPECT_EQ(weeks[1], std::nullopt);
    EXPECT_EQ(weeks[2], 5.0);
    EXPECT_EQ(weeks[3], 7.0);
}

// The export is given the record alone and finds the ratings in the file beside it, so the same
// record gives another text once that file exists.
TEST(ComfortExport, TheBackColumnComesOnlyOnceSomethingWasRated) {
    const test_support::TestFolder dir("bw-comfort-");
    test_support::spit(dir.path() / "savedata.ini",
                       "[save1]\nTotal=14\nDay=2\n[Date]\n0=21/12/2026\n1=22/12/2026\n"
                       "[Dailytotal]\n0=7\n1=7\n");
    save::SaveFile record(dir.path() / "savedata.ini");
    const std::string before = save::record_csv(record);
    EXPECT_EQ(before.substr(0, before.find('\n')), "index,date,reps");
    save::ComfortLog(dir.path() / save::ComfortLog::file_name)
        .rate({base::day_number({22, 12, 2026}), "phone", 6, 1.0});
    const std::string after = save::record_csv(record);
    // The unrated 21st keeps its comma with nothing after it, so that its row has as many fields
    // as the header.
    EXPECT_EQ(after.substr(0, after.find("\n\n")),
              "index,date,reps,back\n0,21/12/2026,7,\n1,22/12/2026,7,6");
    // From the first blank line on, the export is the same with and without ratings.
    EXPECT_EQ(after.substr(after.find("\n\n")), before.substr(before.find("\n\n")));
}

}  // namespace

namespace {

// The search starts today, if the time is still ahead and no training was done, and goes on to the
// same weekday next week.
TEST(ReminderTime, TheNextChosenDayWhoseTimeIsToComeNeverADayTrained) {
    const auto choice = [](std::string_view days) {
        // A refused choice throws here, so the days must be seven characters of 0 and 1. Seven
        // zeros are a valid choice that yields no day.
        return save::parse_reminder_time("18:00", days).value();
    };
    struct Case {
        const char* what;
        std::string_view days;  // Monday first
        // Counts from Monday as 0, like the places in the text of days.
        int weekday;            // today's
        int now_minutes;
        bool trained;
        std::optional<long long> in_days;  // from today
    };
    // The time is 18:00 throughout, so 9 * 60 is before it and 18 * 60 is already too late. On a
    // Tuesday, place 1, the next chosen place in 1001000 is 3, two days on.
    const std::vector<Case> cases = {
        {"before the time, today", "1111111", 1, 9 * 60, false, 0},
        {"at the time: tomorrow", "1111111", 1, 18 * 60, false, 1},
        {"trained today: tomorrow", "1111111", 1, 9 * 60, true, 1},
        {"Mondays and Thursdays, on a Tuesday", "1001000", 1, 9 * 60, false, 2},
        {"Sundays only, on a Saturday", "0000001", 5, 23 * 60, false, 1},
        {"Mondays only, on a Monday after the time", "1000000", 0, 19 * 60, false, 7},
        {"Mondays only, on a Monday trained", "1000000", 0, 8 * 60, true, 7},
        {"no day chosen", "0000000", 0, 0, false, std::nullopt},
    };
    for (const Case& c : cases) {
        // Today is passed as day 100 and the result is a day number too, so a case of 2 days
        // expects 102.
        const std::optional<long long> day =
            save::next_reminder_day(choice(c.days), 100, c.weekday, c.now_minutes, c.trained);
        EXPECT_EQ(day, c.in_days ? std::optional<long long>(100 + *c.in_days) : std::nullopt)
            << c.what;
    }
    // What the options hold reads back, and anything else is no choice.
    EXPECT_EQ(save::time_text(choice("1010101").minutes), "18:00");
    EXPECT_EQ(save::days_text(choice("1010101").days), "1010101");
    for (const auto& [time, days] :
         std::vector<std::pair<std::string, std::string>>{{"", "1111111"},
                                                          {"24:00", "1111111"},
                                                          {"7:30", "1111111"},
                                                          {"18:60", "1111111"},
                                                          {"18:00", "111111"},
                                                          {"18:00", "1111112"}}) {
        // The hour needs two digits and must be below 24, the minutes below 60, and the days
        // exactly seven marks of 0 or 1.
        EXPECT_FALSE(save::parse_reminder_time(time, days)) << time << " " << days;
    }
}

}  // namespace
