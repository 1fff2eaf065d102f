/*
 * Checks the training plan's rules against tables written out by hand: which numbers are progress
 * codes, the workout and stage lookups of each code, the move made by feedback, the manual
 * adjustments and the first placement. A code has three digits, level 1 to 8, stage 1 to 3 and
 * difficulty 1 to 3, so 212 is level 2, stage 1, difficulty 2. Loops build codes from a level and
 * the shared column list, then count the cases so that a skipped one is noticed. Near misses run
 * through the same functions to show that they give nothing or stay unchanged.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>

#include "plan/adjustment.h"
#include "plan/feedback.h"
#include "plan/placement.h"
#include "plan/progress_code.h"

namespace {

using plan::EndScreen;
using plan::FeedbackRating;

// The daily workout table as printed: row = level, columns 11 12 13 21 22 23 31 32 33, each cell
// set1 / set3 (set2 equals set1).
constexpr int workout_table[8][9][2] = {
    {{3, 1}, {5, 2}, {7, 3}, {4, 1}, {6, 2}, {8, 3}, {4, 2}, {6, 3}, {8, 4}},
    {{5, 2}, {7, 3}, {9, 4}, {6, 2}, {8, 3}, {10, 4}, {6, 3}, {8, 4}, {10, 5}},
    {{7, 3}, {9, 4}, {11, 5}, {8, 3}, {10, 4}, {12, 5}, {8, 4}, {10, 5}, {12, 6}},
    {{9, 4}, {11, 5}, {13, 6}, {10, 4}, {12, 5}, {14, 6}, {10, 5}, {12, 6}, {14, 7}},
    {{11, 5}, {13, 6}, {15, 7}, {12, 5}, {14, 6}, {16, 7}, {12, 6}, {14, 7}, {16, 8}},
    {{13, 6}, {15, 7}, {17, 8}, {14, 6}, {16, 7}, {18, 8}, {14, 7}, {16, 8}, {18, 9}},
    {{15, 7}, {17, 8}, {19, 9}, {16, 7}, {18, 8}, {20, 9}, {16, 8}, {18, 9}, {20, 10}},
    {{17, 8}, {19, 9}, {21, 10}, {18, 8}, {20, 9}, {22, 10}, {18, 9}, {20, 10}, {22, 11}},
};
// The stage and difficulty digits in the column order of the workout table; an entry's index picks
// its cell, so both orders must change together.
constexpr std::array<int, 9> columns = {11, 12, 13, 21, 22, 23, 31, 32, 33};

// Values that are no code, each a near miss of some kind.
constexpr std::array<double, 15> not_codes = {
    0,    110, 114, 134,   140,
    141,  900, 911, 111.5, 110.999,
    -111, -1,  834, 1e308, std::numeric_limits<double>::infinity()};

std::string name_of(FeedbackRating r) {
    switch (r) {
        case FeedbackRating::too_hard: return "too hard";
        case FeedbackRating::just_right: return "just right";
        case FeedbackRating::too_easy: return "too easy";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new rating lacks a case.
    return "?";
}

TEST(ProgressCode, EveryCodeGivesItsRowOfTheWorkoutTable) {
    int codes = 0;
    for (int level = 1; level <= 8; ++level) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // Level 4 with column 23 makes 423, whose cell is workout_table[3][5], 14 and 6.
            const int code = level * 100 + columns[c];
            SCOPED_TRACE("code " + std::to_string(code));
            ASSERT_TRUE(plan::is_progress_code(code));
            const auto w = plan::workout_of(code);
            ASSERT_TRUE(w.has_value());
            const auto& cell = workout_table[level - 1][c];
            EXPECT_EQ(w->set1, cell[0]);
            EXPECT_EQ(w->set2, cell[0]);
            EXPECT_EQ(w->set3, cell[1]);
            EXPECT_EQ(w->level, level);
            EXPECT_EQ(plan::code_level(code), level);
            EXPECT_EQ(plan::code_stage(code), columns[c] / 10);
            EXPECT_EQ(plan::code_difficulty(code), columns[c] % 10);
            // Building the code again from its three digits must give the same number, so
            // splitting and joining agree.
            EXPECT_EQ(plan::make_code(level, columns[c] / 10, columns[c] % 10), code);
            ++codes;
        }
    }
    // 8 levels times 9 columns.
    EXPECT_EQ(codes, 72);
}

TEST(ProgressCode, ExactlySeventyTwoValuesAreCodes) {
    int count = 0;
    // The range runs well past both ends, 111 and 833, so negative and four-digit values wrongly
    // taken as codes would raise the count.
    for (int v = -1000; v <= 2000; ++v) {
        count += plan::is_progress_code(v) ? 1 : 0;
    }
    EXPECT_EQ(count, 72);
}

// The stage lookups as printed, one row per stage.
struct StageRow {
    int rest;
    const char* image;
    const char* percent;
};
constexpr StageRow stage_table[3] = {
    {60, "progress_bar_1", "0 %"},
    {90, "progress_bar_2", "33 %"},
    {120, "progress_bar_3", "66 %"},
};

TEST(ProgressCode, EveryCodeGivesTheStageLookupsOfItsMiddleDigit) {
    for (int level = 1; level <= 8; ++level) {
        for (int c : columns) {
            const int code = level * 100 + c;
            SCOPED_TRACE("code " + std::to_string(code));
            // Takes the stage from the code's text rather than from code_stage, so the check does
            // not lean on the function under test. For 223 the middle character '2' less '1' gives
            // row 1: 90 seconds, progress_bar_2 and 33 %.
            const StageRow& row = stage_table[std::to_string(code)[1] - '1'];
            EXPECT_EQ(plan::rest_seconds_of(code), row.rest);
            EXPECT_EQ(plan::progress_image_of(code), row.image);
            EXPECT_EQ(plan::progress_percent_of(code), row.percent);
        }
    }
}

TEST(ProgressCode, AValueThatIsNoCodeGivesNothing) {
    // The fractions matter: 111.5 would pass as 111 if it were cut to a whole number, and 110.999
    // would if it were rounded. 834 and 140 each have just one digit out of range.
    for (double v : not_codes) {
        SCOPED_TRACE(v);
        EXPECT_FALSE(plan::is_progress_code(v));
        // The digit functions answer 0, which is no valid level, stage or difficulty, while the
        // lookups below return an empty optional.
        EXPECT_EQ(plan::code_level(v), 0);
        EXPECT_EQ(plan::code_stage(v), 0);
        EXPECT_EQ(plan::code_difficulty(v), 0);
        EXPECT_FALSE(plan::workout_of(v));
        EXPECT_FALSE(plan::rest_seconds_of(v));
        EXPECT_FALSE(plan::progress_image_of(v));
        EXPECT_FALSE(plan::progress_percent_of(v));
    }
}

// The feedback table as printed, one row per level and stage; "d" is the difficulty digit kept.
struct FeedbackRow {
    // The three target fields use the same two-digit form, so the difficulty digit has to be put
    // back before comparing.
    int code_ld;  // level and stage, e.g. 13 for 13d
    int too_hard;
    int just_right;
    int too_easy;
    EndScreen too_easy_screen;
};
constexpr FeedbackRow feedback_table[] = {
    {11, 11, 11, 12, EndScreen::day_done},   {12, 11, 12, 13, EndScreen::day_done},
    {13, 12, 13, 21, EndScreen::level_done}, {21, 21, 21, 22, EndScreen::day_done},
    {22, 21, 22, 23, EndScreen::day_done},   {23, 22, 23, 31, EndScreen::level_done},
    {31, 31, 31, 32, EndScreen::day_done},   {32, 31, 32, 33, EndScreen::day_done},
    {33, 32, 33, 41, EndScreen::level_done}, {41, 41, 41, 42, EndScreen::day_done},
    {42, 41, 42, 43, EndScreen::day_done},   {43, 42, 43, 51, EndScreen::level_done},
    {51, 51, 51, 52, EndScreen::day_done},   {52, 51, 52, 53, EndScreen::day_done},
    {53, 52, 53, 61, EndScreen::level_done}, {61, 61, 61, 62, EndScreen::day_done},
    {62, 61, 62, 63, EndScreen::day_done},   {63, 62, 63, 71, EndScreen::level_done},
    {71, 71, 71, 72, EndScreen::day_done},   {72, 71, 72, 73, EndScreen::day_done},
    {73, 72, 73, 81, EndScreen::level_done}, {81, 81, 81, 82, EndScreen::day_done},
    {82, 81, 82, 83, EndScreen::day_done},   {83, 82, 83, 83, EndScreen::program_done},
};

TEST(Feedback, EveryCodeAndRatingGivesItsRowOfTheTable) {
    int pairs = 0;
    // Counts results per end screen, indexed by the enumerator's value; the totals below rely on
    // the order day_done, level_done, program_done.
    int screens[3] = {0, 0, 0};
    for (const FeedbackRow& row : feedback_table) {
        for (int d = 1; d <= 3; ++d) {
            const int code = row.code_ld * 10 + d;
            // Only too_easy can end a level or the program, so the other two ratings expect
            // day_done in every row.
            const struct {
                FeedbackRating rating;
                int to;
                EndScreen screen;
            } ratings[] = {{FeedbackRating::too_hard, row.too_hard, EndScreen::day_done},
                           {FeedbackRating::just_right, row.just_right, EndScreen::day_done},
                           {FeedbackRating::too_easy, row.too_easy, row.too_easy_screen}};
            for (const auto& r : ratings) {
                SCOPED_TRACE("code " + std::to_string(code) + ", " + name_of(r.rating));
                const auto t = plan::feedback_transition(code, r.rating);
                ASSERT_TRUE(t.has_value());
                // Code 132 rated too easy takes row 13: 21 * 10 + 2 gives 212, with the level_done
                // screen. The difficulty 2 is carried over unchanged.
                EXPECT_EQ(t->code, r.to * 10 + d);
                EXPECT_EQ(t->screen, r.screen);
                ++screens[static_cast<int>(t->screen)];
                ++pairs;
            }
        }
    }
    // 24 rows times 3 difficulties times 3 ratings.
    EXPECT_EQ(pairs, 216);
    EXPECT_EQ(screens[0], 192);
    // Seven rows, 13 to 73, finish a level, and each counts once per difficulty. Row 83 alone
    // gives the 3 program_done results, which leaves 192 for day_done.
    EXPECT_EQ(screens[1], 21);
    EXPECT_EQ(screens[2], 3);
}

TEST(Feedback, LastStageOfTheProgramStaysPutEveryTime) {
    for (int code : {831, 832, 833}) {
        auto t = plan::feedback_transition(code, FeedbackRating::too_easy);
        ASSERT_TRUE(t);
        // Feeds the returned code back in, so a second too_easy is judged from where the first one
        // led and not from the starting code.
        t = plan::feedback_transition(t->code, FeedbackRating::too_easy);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->code, code);
        EXPECT_EQ(t->screen, EndScreen::program_done);
    }
}

TEST(Feedback, AValueThatIsNoCodeGivesNoRule) {
    for (double v : not_codes) {
        for (auto r :
             {FeedbackRating::too_hard, FeedbackRating::just_right, FeedbackRating::too_easy}) {
            EXPECT_FALSE(plan::feedback_transition(v, r)) << v << ", " << name_of(r);
        }
    }
}

// Telling rows of the adjustment table as printed: Easy Normal Hard, then levels 1 3 5 8.
TEST(Adjustment, TellingRowsOfTheTable) {
    struct Row {
        int code;
        int easy, normal, hard, l1, l3, l5, l8;
    };
    const Row rows[] = {
        {111, 111, 112, 113, 111, 311, 511, 811}, {133, 131, 132, 133, 133, 333, 533, 833},
        {222, 221, 222, 223, 122, 322, 522, 822}, {433, 431, 432, 433, 133, 333, 533, 833},
        {623, 621, 622, 623, 123, 323, 523, 823}, {831, 831, 832, 833, 131, 331, 531, 831},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        // Ordered by difficulty digit, so that digit d is found at index d - 1.
        const int by_d[] = {r.easy, r.normal, r.hard};
        for (int d = 1; d <= 3; ++d) {
            const auto a = plan::adjust_difficulty(r.code, d);
            EXPECT_TRUE(a.applied);
            EXPECT_EQ(a.code, by_d[d - 1]);
        }
        // Levels 2, 4, 6 and 7 are left to the exhaustive pair test below.
        const std::pair<int, int> by_l[] = {{1, r.l1}, {3, r.l3}, {5, r.l5}, {8, r.l8}};
        for (auto [l, want] : by_l) {
            const auto a = plan::adjust_level(r.code, l);
            EXPECT_TRUE(a.applied);
            EXPECT_EQ(a.code, want);
        }
    }
}

// Each choice replaces one digit of the code as written and keeps the other two.
std::string with_digit(int code, std::size_t place, int digit) {
    // Works on the text, independently of any digit arithmetic in the plan code. Place 0 is the
    // level and place 2 the difficulty: with_digit(433, 2, 1) gives "431" and with_digit(433, 0,
    // 1) gives "133". The digit must be 0 to 9 to stay a single character.
    std::string text = std::to_string(code);
    text[place] = static_cast<char>('0' + digit);
    return text;
}

TEST(Adjustment, AllSevenHundredNinetyTwoPairs) {
    int pairs = 0;
    for (int level = 1; level <= 8; ++level) {
        for (int c : columns) {
            const int code = level * 100 + c;
            for (int d = 1; d <= 3; ++d) {
                SCOPED_TRACE("code " + std::to_string(code) + ", difficulty " + std::to_string(d));
                const auto a = plan::adjust_difficulty(code, d);
                EXPECT_TRUE(a.applied);
                // The cast drops the floating type of the code; std::to_string would otherwise
                // print 431 as "431.000000".
                EXPECT_EQ(std::to_string(static_cast<int>(a.code)), with_digit(code, 2, d));
                ++pairs;
            }
            for (int l = 1; l <= 8; ++l) {
                SCOPED_TRACE("code " + std::to_string(code) + ", level " + std::to_string(l));
                const auto a = plan::adjust_level(code, l);
                EXPECT_TRUE(a.applied);
                EXPECT_EQ(std::to_string(static_cast<int>(a.code)), with_digit(code, 0, l));
                ++pairs;
            }
        }
    }
    // 72 codes times 11 choices, 3 difficulties and 8 levels.
    EXPECT_EQ(pairs, 792);
}

TEST(Adjustment, AValueThatIsNoCodeOrAChoiceOffTheButtonsChangesNothing) {
    for (double v : not_codes) {
        for (int d = 1; d <= 3; ++d) {
            const auto a = plan::adjust_difficulty(v, d);
            EXPECT_FALSE(a.applied) << v << ", difficulty " << d;
            // The value must come back exactly, fraction and infinity included, so a refused
            // adjustment cannot quietly round what it was given.
            EXPECT_EQ(a.code, v) << v << ", difficulty " << d;
        }
        for (int l = 1; l <= 8; ++l) {
            const auto a = plan::adjust_level(v, l);
            EXPECT_FALSE(a.applied) << v << ", level " << l;
            EXPECT_EQ(a.code, v) << v << ", level " << l;
        }
    }
    // Now the code is valid and the choice is not: the values just outside 1 to 3, and a negative
    // one.
    for (int d : {0, 4, -1}) {
        const auto a = plan::adjust_difficulty(222, d);
        EXPECT_FALSE(a.applied) << "difficulty " << d;
        EXPECT_EQ(a.code, 222) << "difficulty " << d;
    }
    for (int l : {0, 9, -1}) {
        const auto a = plan::adjust_level(222, l);
        EXPECT_FALSE(a.applied) << "level " << l;
        EXPECT_EQ(a.code, 222) << "level " << l;
    }
}

}  // namespace

TEST(Placement, EveryAnswerGivesItsRowOfTheTable) {
    struct Case {
        long long pull_ups;
        double code;
    };
    // The steps lie between 2 and 3 and between 4 and 5, so both sides of each are listed.
    // Negative answers count like 0, and the two ends of long long show that extreme input still
    // lands in the first or last group.
    constexpr std::array<Case, 11> cases{{
        {std::numeric_limits<long long>::min(), 111},
        {-3, 111},
        {0, 111},
        {1, 111},
        {2, 111},
        {3, 112},
        {4, 112},
        {5, 113},
        {6, 113},
        {999, 113},
        {std::numeric_limits<long long>::max(), 113},
    }};
    for (const Case& c : cases) {
        EXPECT_EQ(plan::placement_of(c.pull_ups), c.code) << c.pull_ups << " pull ups";
    }
}
