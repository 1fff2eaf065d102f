/*
 * Opens the app's screens in a headless runtime and checks their buttons, their descriptions in
 * words and the order in which Tab visits them. A table of cases pairs a label with an opening
 * function, and a small fixture builds a runtime on a save file in the folder it is handed, then
 * runs frames until presses count. Whether a button does anything is judged by comparing two such
 * fixtures after the same single frame, one pressed and one idle. The checks on wording read a
 * screen's description and leave the drawn picture aside.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "agents/ad_control.h"
#include "agents/facebook_post_control.h"
#include "lang/catalogue.h"
#include "lang/language.h"
#include "menu/start_control.h"
#include "platform/headless/headless_platform.h"
#include "records/language_control.h"
#include "records/options_control.h"
#include "records/progress_control.h"
#include "records/record_control.h"
#include "records/reset_control.h"
#include "records/setting_control.h"
#include "save/save_session.h"
#include "shell/runtime.h"
#include "test_files.h"
#include "workout/day_done_control.h"
#include "workout/feedback_control.h"
#include "workout/level_done_control.h"
#include "workout/program_done_control.h"
#include "workout/rest_control.h"
#include "workout/set_control.h"
#include "workout/training_control.h"
#include "workout/tutorial_control.h"

namespace {

using shell::Runtime;

// Opens one screen, in one state, in a runtime of its own.
struct Case {
    // Serves as folder name, trace text and key into the table of Tab orders, so two cases must
    // not share a label.
    std::string label;
    // Run once for each World built from the case, often many times in one test, so it must give
    // the same screen each time.
    std::function<void(Runtime&)> open;
};

// The button test and the Tab test both walk this list. A screen added here also needs a row in
// the Tab test's table, or that test stops at it.
std::vector<Case> every_screen() {
    std::vector<Case> cases{
        {"start", [](Runtime& r) { r.create<menu::StartControl>(); }},
        {"training", [](Runtime& r) { r.create<workout::TrainingControl>(); }},
        {"rest", [](Runtime& r) { r.create<workout::RestControl>(); }},
        {"feedback", [](Runtime& r) { r.create<workout::FeedbackControl>(); }},
        {"day_done", [](Runtime& r) { r.create<workout::DayDoneControl>(); }},
        {"level_done", [](Runtime& r) { r.create<workout::LevelDoneControl>(); }},
        {"program_done", [](Runtime& r) { r.create<workout::ProgramDoneControl>(); }},
        {"setting", [](Runtime& r) { r.create<records::SettingControl>(); }},
        {"setting without a code",
         [](Runtime& r) {
             // Written before the screen is created, so that it opens on this value. The Tab table
             // shows the effect: no difficulty or level buttons, only the last three.
             save::SaveSession(r.shell().save).write(save::keys::progress, 5);
             r.create<records::SettingControl>();
         }},
        {"reset", [](Runtime& r) { r.create<records::ResetControl>(); }},
        {"options", [](Runtime& r) { r.create<records::OptionsControl>(); }},
        {"language", [](Runtime& r) { r.create<records::LanguageControl>(); }},
        {"progress", [](Runtime& r) { r.create<records::ProgressControl>(); }},
        {"ads", [](Runtime& r) { r.create<agents::AdControl>(); }},
        {"facebook agent",
         [](Runtime& r) {
             r.create<agents::FacebookPostControl>(agents::FacebookPostControl::Variant::level);
         }},
    };
    for (int set = 1; set <= 3; ++set) {
        // The number is captured by value because the function runs long after the loop variable
        // is gone.
        cases.push_back({"set " + std::to_string(set), [set](Runtime& r) {
                             // The set screen takes its number from the globals, so this has to
                             // come before the create; the tutorial gets its number as an
                             // argument.
                             r.globals().set = set;
                             r.create<workout::SetControl>();
                         }});
        cases.push_back({"tutorial " + std::to_string(set),
                         [set](Runtime& r) { r.create<workout::TutorialControl>(set); }});
    }
    // Both ends are included; the Tab table has rows for pages 1 to 4.
    for (int page = records::RecordControl::first_page; page <= records::RecordControl::last_page;
         ++page) {
        cases.push_back({"record " + std::to_string(page),
                         [page](Runtime& r) { r.create<records::RecordControl>(page); }});
    }
    return cases;
}

// Lets names that differ only in case count as the same: "Back" and "BACK" both become "back".
std::string folded(const std::string& name) {
    std::string out;
    for (const char c : name) {
        // Names such as "Français" hold bytes that are negative where char is signed, and tolower
        // is undefined for those; the cast keeps them in range.
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// The screen opened and its guard open; optionally a press; then one frame, as text to compare.
class World {
public:
    World(const std::filesystem::path& dir, const Case& c) : save_(dir / "savedata.ini") {
        // The options' language line changes the language of the whole process.
        lang::use(lang::english);
        c.open(runtime_);
        // The bound is inclusive, so one frame more than guard_frames is run: a guard of 10 would
        // give 11 frames.
        for (int i = 0; i <= shell::Screen::guard_frames; ++i) {
            runtime_.frame();
        }
        // Throws away what opening the screen produced, so that after_frame reports only later
        // events.
        headless_.take_events();
    }

    Runtime& runtime() { return runtime_; }

    // Runs exactly one frame and writes down its outcome: the live screens with their variants,
    // the events, and a mark if the picture changed. Call keep_frame first, or the picture is
    // compared with an empty list.
    std::string after_frame() {
        runtime_.frame();
        std::string out;
        for (const shell::Screen* s : runtime_.live_screens()) {
            out += std::string(s->name()) + " " + s->variant() + "\n";
        }
        for (const std::string& e : headless_.take_events()) {
            // Left out so that a press which does no more than click still counts as doing
            // nothing.
            if (e != "click") {
                out += e + "\n";
            }
        }
        if (!(runtime_.last_frame() == shown_)) {
            out += "(drawn differently)\n";
        }
        return out;
    }
    // Sets the picture that the next after_frame compares against.
    void keep_frame() { shown_ = runtime_.last_frame(); }

private:
    // Members are initialised in this order, and the runtime is built from the platform and the
    // save file, so both must stay above it. They also outlive it on destruction.
    platform::headless::HeadlessPlatform headless_{{}};
    save::SaveFile save_;
    Runtime runtime_{save_, headless_.platform()};
    platform::DisplayList shown_;
};

TEST(ScreenButtons, EveryLiveButtonOfEveryScreenHasANameAndItsCentreReachesIt) {
    const test_support::TestFolder folder("bw-screen-buttons-");
    for (const Case& c : every_screen()) {
        SCOPED_TRACE(c.label);
        const auto dir = folder.path() / c.label;
        std::filesystem::create_directories(dir);
        World world(dir, c);
        // Holds the buttons of an untouched world; their names and centres are reused below for
        // the worlds that get pressed.
        const std::vector<Runtime::LiveButton> live = world.runtime().live_buttons();
        std::set<std::string> names;
        for (const Runtime::LiveButton& b : live) {
            const shell::Area& a = b.button.area;
            EXPECT_FALSE(b.button.name.empty());
            // The insert reports false when the folded name is already in the set, which fails the
            // check for duplicates.
            EXPECT_TRUE(names.insert(folded(b.button.name)).second)
                << "two buttons called " << b.button.name;
            EXPECT_GT(a.width, 0) << b.button.name;
            EXPECT_GT(a.height, 0) << b.button.name;
            EXPECT_GE(a.x, 0);
            EXPECT_GE(a.y, 0);
            EXPECT_LE(a.x + a.width, shell::layout::width);
            EXPECT_LE(a.y + a.height, shell::layout::height);
            // A tap at the centre presses this button and no other.
            for (const Runtime::LiveButton& other : live) {
                const shell::Area& o = other.button.area;
                const platform::Point p = a.centre();
                // The comparisons are strict, so a point on an edge is outside: a button starting
                // at x 20 does not contain a centre at x 20.
                const bool inside =
                    o.x < p.x && p.x < o.x + o.width && o.y < p.y && p.y < o.y + o.height;
                // Both loops refer to elements of the same vector, so equal addresses mean the
                // same button. The centre must lie inside its own area and outside the others.
                EXPECT_EQ(inside, &other == &b) << b.button.name << " in " << other.button.name;
            }
        }
        // The marked choice is the one press that changes nothing.
        for (std::size_t i = 0; i < live.size(); ++i) {
            if (live[i].button.chosen) {
                continue;
            }
            // Numbered by position, and separate for the two worlds, so that whatever a press
            // saves cannot reach the idle one.
            const auto pressed_dir = dir / ("pressed" + std::to_string(i));
            const auto idle_dir = dir / ("idle" + std::to_string(i));
            std::filesystem::create_directories(pressed_dir);
            std::filesystem::create_directories(idle_dir);
            // Both worlds are built before the press, since each constructor sets the language for
            // the whole process.
            World pressed(pressed_dir, c);
            World idle(idle_dir, c);
            pressed.keep_frame();
            idle.keep_frame();
            // Only queued here; the frame inside after_frame acts on it. The idle world runs the
            // same frame, so changes that come with time alone appear on both sides and cancel
            // out.
            pressed.runtime().queue_press(live[i].button.area.centre());
            EXPECT_NE(pressed.after_frame(), idle.after_frame())
                << "a tap on " << live[i].button.name << " does nothing";
        }
    }
}

TEST(ScreenButtons, ScreensSayTheirTextsInReadingOrderAndASummary) {
    const test_support::TestFolder folder("bw-screen-buttons-");
    const Case rest{"rest", [](Runtime& r) { r.create<workout::RestControl>(); }};
    World world(folder.path(), rest);
    const shell::Screen& screen = *world.runtime().live_screens().front();
    const shell::ScreenDescription d = screen.description();
    EXPECT_EQ(d.texts, (std::vector<std::string>{"Now Rest For", "60", "Seconds"}));
    EXPECT_EQ(d.summary, "Rest, 60 seconds");

    // The settings draw their headings after their buttons, and left-aligned; they read top down.
    const Case setting{"setting", [](Runtime& r) { r.create<records::SettingControl>(); }};
    World settings(folder.path(), setting);
    const shell::ScreenDescription s = settings.runtime().live_screens().front()->description();
    EXPECT_EQ(s.texts, (std::vector<std::string>{"Quendra ", "Adjust Difficulty", "Adjust Level"}));
    std::vector<std::string> chosen;
    for (const shell::DescribedButton& b : s.buttons) {
        if (b.chosen) {
            chosen.push_back(b.name);
        }
    }
    EXPECT_EQ(chosen, (std::vector<std::string>{"Easy", "Level 1"}));
    // Stops the test before the empty optional would be read. The escape is an index into the
    // description's buttons.
    ASSERT_TRUE(s.escape.has_value());
    EXPECT_EQ(s.buttons.at(*s.escape).name, "Main Menu");
}

TEST(ScreenButtons, TabGoesThroughEveryScreenInReadingOrderWithTheRingRoundThePicture) {
    using Names = std::vector<std::string>;
    const Names set{"Tutorial", "Done"};
    const Names tutorial{"Continue", "Back to the set"};
    const Names middle_record{"Previous", "Next", "Share on Facebook", "Continue"};
    const Names end_of_workout{"Full Version", "Share on Facebook", "Continue"};
    // Keyed by the case labels, with names in the order Tab should reach them. An empty list means
    // a screen without live buttons.
    const std::map<std::string, Names> order{
        {"start",
         {"Today's Training", "Full Version", "Records", "More Apps", "Settings", "Our Page"}},
        {"training", {"Start Today", "Main Menu"}},
        {"rest", {"Continue"}},
        {"feedback", {"Too Hard", "Just Right", "Too Easy"}},
        {"day_done", {"Full Version", "Continue"}},
        {"level_done", end_of_workout},
        {"program_done", end_of_workout},
        {"setting",
         {"Easy", "Normal", "Hard", "Level 1", "Level 2", "Level 3", "Level 4", "Level 5",
          "Level 6", "Level 7", "Level 8", "Options", "Reset Everything", "Main Menu"}},
        {"setting without a code", {"Options", "Reset Everything", "Main Menu"}},
        {"reset", {"Reset Everything", "Main Menu"}},
        {"options",
         {"Sounds", "Voice", "Vibration", "Reminder time", "Reminders", "Language", "Theme", "Sync",
          "Comfort check-in", "Back up", "Restore", "Export", "Back"}},
        {"language",
         {"English", "Deutsch", "Français", "Español", "Italiano", "Português (Brasil)",
          "Nederlands", "Polski", "Русский", "Back"}},
        {"progress", {"Back"}},
        {"ads", {}},
        {"facebook agent", {}},
        {"set 1", set},
        {"set 2", set},
        {"set 3", set},
        {"tutorial 1", tutorial},
        {"tutorial 2", tutorial},
        {"tutorial 3", tutorial},
        {"record 1", {"Progress", "Next", "Share on Facebook", "Continue"}},
        {"record 2", middle_record},
        {"record 3", middle_record},
        {"record 4", {"Previous", "Share on Facebook", "Continue"}},
    };
    const test_support::TestFolder folder("bw-screen-buttons-");
    for (const Case& c : every_screen()) {
        SCOPED_TRACE(c.label);
        // Ends the whole test at a label without a row, so the cases after it go unchecked.
        ASSERT_TRUE(order.contains(c.label));
        const auto dir = folder.path() / c.label;
        std::filesystem::create_directories(dir);
        World world(dir, c);
        Runtime& runtime = world.runtime();
        Names focused;
        const std::size_t count = runtime.live_buttons().size();
        // Once round and back to the first.
        for (std::size_t i = 0; i <= count && count > 0; ++i) {
            // There is one press more than there are buttons, to prove the wrap: the rest screen
            // has one button, gets two presses and yields "Continue" twice. With no buttons the
            // loop is skipped.
            runtime.queue_key(platform::Key::tab);
            runtime.frame();
            const std::optional<Runtime::Focus> f = runtime.focus();
            ASSERT_TRUE(f.has_value());
            const shell::DescribedButton b = f->screen->description().buttons.at(f->index);
            focused.push_back(b.name);
            std::optional<platform::FocusItem> ring;
            for (const auto& item : runtime.last_frame().items()) {
                if (const auto* r = std::get_if<platform::FocusItem>(&item)) {
                    // If a frame held several rings, the last one drawn would be kept.
                    ring = *r;
                }
            }
            ASSERT_TRUE(ring.has_value());
            // The ring goes round the picture where the button has one, and round its touch area
            // otherwise.
            const shell::Area seen = b.picture.value_or(b.area);
            EXPECT_EQ(*ring, (platform::FocusItem{seen.x, seen.y, seen.width, seen.height}))
                << b.name;
            EXPECT_GE(ring->x, 0) << b.name;
            EXPECT_GE(ring->y, 0) << b.name;
            EXPECT_LE(ring->x + ring->width, shell::layout::width) << b.name;
            EXPECT_LE(ring->y + ring->height, shell::layout::height) << b.name;
        }
        Names expected = order.at(c.label);
        // Repeats the first name at the end to match the extra press; an empty list has no front
        // and stays empty.
        if (!expected.empty()) {
            expected.push_back(expected.front());
        }
        EXPECT_EQ(focused, expected);
    }
}

// What the progress screen's picture shows, in words: the streak, this week, the month and the
// weekly bars. English weeks begin on Sunday; today is Tuesday 22/12/2026.
TEST(ScreenButtons, TheProgressScreenSaysItsPartsInWords) {
    const test_support::TestFolder folder("bw-progress-words-");
    save::SaveFile file(folder.path() / "savedata.ini");
    {
        // The inner block ends this session before the runtime opens on the same file.
        save::SaveSession s(file);
        const std::vector<std::pair<std::string, double>> log{
            {"2/11/2026", 24},  {"4/11/2026", 24},  {"6/11/2026", 24},  {"9/11/2026", 24},
            {"11/11/2026", 24}, {"13/11/2026", 24}, {"23/11/2026", 24}, {"25/11/2026", 24},
            {"27/11/2026", 24}, {"30/11/2026", 24}, {"1/12/2026", 24},  {"2/12/2026", 24},
            {"4/12/2026", 24},  {"7/12/2026", 24},  {"9/12/2026", 24},  {"11/12/2026", 24},
            {"12/12/2026", 24}, {"14/12/2026", 32}, {"16/12/2026", 33}, {"18/12/2026", 33},
            {"20/12/2026", 24}, {"21/12/2026", 24}};
        for (std::size_t i = 0; i < log.size(); ++i) {
            // The entries are numbered from 0 in date order, each with its day and its reps.
            s.write_log(static_cast<long long>(i), log[i].first, log[i].second);
        }
    }
    // Counted in days from 1 January 1970, 20'809 is 22 December 2026, which fixes today for the
    // expected words.
    platform::headless::HeadlessPlatform headless({20'809.375, false, 1, {}, {}, "en"});
    Runtime runtime{file, headless.platform()};
    runtime.create<records::ProgressControl>();
    const shell::ScreenDescription d = runtime.live_screens().front()->description();
    EXPECT_EQ(d.summary, "Progress");
    // The week of 13 December gives 32 + 33 + 33 = 98 and the current one 24 + 24 = 48. The week
    // of 15 November has no entry, so the streak is the four weeks from 22 November to 13
    // December; the current week, at 2 of 3 days, is not counted yet.
    EXPECT_EQ(d.texts, (std::vector<std::string>{
                           "Quendra ",
                           "Streak: 4 weeks",
                           "This week: 2 of 3 days",
                           "December 2026: trained on 12 days",
                           "Reps per week, the last 12 weeks: 0, 0, 0, 0, 72, 72, 0, 72, 96, 96, "
                           "98, 48; the highest 98 in the week of 13 December",
                       }));
    ASSERT_TRUE(d.escape.has_value());
    EXPECT_EQ(d.buttons.at(*d.escape).name, "Back");
    // With an empty log the Tab table expects only "Back" here; the November entries bring the
    // second button.
    ASSERT_EQ(d.buttons.size(), 2U);
    EXPECT_EQ(d.buttons.at(1).name, "Previous month");
}

}  // namespace
