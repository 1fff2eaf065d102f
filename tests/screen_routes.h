#pragma once

// Every screen of the app and the buttons that lead to it from the start menu, by their English
// names, as a user goes there: for the benchmark of every screen and the test of every language.

#include <string>
#include <vector>

#include "shell/runtime.h"

namespace screens {

using Taps = std::vector<std::string>;

struct ScreenCase {
    std::string name;
    double progress;       // the record's plan code: which end screen a rating leads to
    Taps taps;             // button names, pressed in order from the start menu
    std::string expected;  // the newest live screen then, with its variant
};

inline Taps joined(Taps a, const Taps& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// From the start menu to set 1, 2 or 3 of today's training, each rest cut short.
inline Taps to_set(int set) {
    Taps taps{"Today's Training", "Start Today"};
    for (int s = 1; s < set; ++s) {
        taps.insert(taps.end(), {"Done", "Continue"});
    }
    return taps;
}

inline Taps tutorial_page(int set, int page) {
    Taps taps = joined(to_set(set), {"Tutorial"});
    for (int p = 1; p < page; ++p) {
        taps.emplace_back("Continue");
    }
    return taps;
}

inline const Taps feedback = joined(to_set(3), {"Done"});

// One row a screen; 532 is level 5 at its last stage, so too easy finishes the level, and 833 the
// last stage of the last level.
inline std::vector<ScreenCase> screen_cases() {
    std::vector<ScreenCase> cases{
        {"start", 532, {}, "start_control"},
        {"training", 532, {"Today's Training"}, "training_control"},
        {"set", 532, to_set(1), "set_control"},
        {"rest", 532, joined(to_set(1), {"Done"}), "rest_control"},
    };
    for (int set = 1; set <= 3; ++set) {
        for (int page = 1; page <= 3; ++page) {
            cases.push_back({"tutorial_" + std::to_string(set) + "_" + std::to_string(page), 532,
                             tutorial_page(set, page), "tutorial_control " + std::to_string(set)});
        }
    }
    cases.insert(cases.end(),
                 {
                     {"feedback", 532, feedback, "feedback_control"},
                     {"day_done", 532, joined(feedback, {"Just Right"}), "day_done_control"},
                     {"level_done", 532, joined(feedback, {"Too Easy"}), "level_done_control"},
                     {"program_done", 833, joined(feedback, {"Too Easy"}), "program_done_control"},
                     {"record_1", 532, {"Records"}, "record_control 1"},
                     {"record_2", 532, {"Records", "Next"}, "record_control 2"},
                     {"record_3", 532, {"Records", "Next", "Next"}, "record_control 3"},
                     {"record_4", 532, {"Records", "Next", "Next", "Next"}, "record_control 4"},
                     {"progress", 532, {"Records", "Progress"}, "progress_control"},
                     // The month before, whose days the record trained.
                     {"progress_month_before",
                      532,
                      {"Records", "Progress", "Previous month"},
                      "progress_control"},
                     {"setting", 532, {"Settings"}, "setting_control"},
                     {"options", 532, {"Settings", "Options"}, "options_control"},
                     {"language", 532, {"Settings", "Options", "Language"}, "language_control"},
                     {"reminder_time",
                      532,
                      {"Settings", "Options", "Reminder time"},
                      "reminder_time_control"},
                     // A time chosen: its arrows and the weekdays.
                     {"reminder_time_set",
                      532,
                      {"Settings", "Options", "Reminder time", "At a set time"},
                      "reminder_time_control"},
                     {"reset", 532, {"Settings", "Reset Everything"}, "reset_control"},
                 });
    return cases;
}

// The newest live screen, with its variant: the one a route leads to.
inline std::string newest_screen(const shell::Runtime& runtime) {
    const std::vector<const shell::Screen*> live = runtime.live_screens();
    if (live.empty()) {
        return {};
    }
    std::string name(live.back()->name());
    if (const std::string v = live.back()->variant(); !v.empty()) {
        name += " " + v;
    }
    return name;
}

}  // namespace screens
