#include "workout/coach.h"

#include <array>
#include <string>
#include <string_view>

#include "lang/catalogue.h"
#include "save/options.h"
#include "shell/runtime.h"

namespace workout {

namespace {

using platform::Cue;

// Everything the coach says, in one place: whole sentences with numbered gaps (lang::fill), each
// count with its plural forms (lang::mark_plural), which each language picks by the count.
namespace spoken {
constexpr std::array<std::string_view, 3> exercises{lang::mark("lower back"), lang::mark("neck"),
                                                    lang::mark("upper back")};
constexpr auto set =
    // TRANSLATORS: spoken. {1} is the set (1 to 3), {2} the exercise, {3} its repetitions; say
    // "of 3" as the language says it. The form for 1 alone may leave out {3} ("One repetition").
    lang::mark_plural("Set {1} of 3, {2}. {3} repetition.", "Set {1} of 3, {2}. {3} repetitions.");
// TRANSLATORS: spoken. The form for 1 alone may leave out {1}.
constexpr auto rest = lang::mark_plural("Rest for {1} second.", "Rest for {1} seconds.");
constexpr std::string_view praise = lang::mark("Well done! That's today's workout.");
}  // namespace spoken

// TRANSLATORS: a notification while the app is out of sight; {1} is the next set (2 or 3), {2} its
// exercise.
constexpr std::string_view rest_over_words = lang::mark("Rest is over: set {1} of 3, {2}");

// The rest's last seconds, each counted with a tick.
constexpr long long countdown_from = 3;
// A short buzz when a rest runs out; a longer one, felt from the floor, when the day is done.
constexpr int rest_end_buzz_ms = 200;
constexpr int day_done_buzz_ms = 600;

}  // namespace

void Coach::set_opens(long long set, long long reps, bool rest_ran_out) {
    if (rest_ran_out) {
        // The rest's end is the set's start: one tone for both, and a buzz to lift the head.
        sound(Cue::rest_end);
        buzz(rest_end_buzz_ms);
    } else {
        sound(Cue::chime);
    }
    if (set < 1 || set > static_cast<long long>(spoken::exercises.size())) {
        return;
    }
    // The phrase names the exercise, so it is also what the end of a rest announces.
    say(lang::fill(
        lang::tr_plural(spoken::set, reps),
        {std::to_string(set), lang::tr(spoken::exercises.at(static_cast<std::size_t>(set - 1))),
         std::to_string(reps)}));
}

void Coach::rest_begins(long long seconds) {
    say(lang::fill(lang::tr_plural(spoken::rest, seconds), {std::to_string(seconds)}));
}

void Coach::rest_counts(long long seconds_left) {
    if (seconds_left < 1 || seconds_left > countdown_from) {
        return;
    }
    sound(Cue::tick);
    say(std::to_string(seconds_left));
}

void Coach::day_done() {
    sound(Cue::finish);
    say(lang::tr(spoken::praise));
    buzz(day_done_buzz_ms);
}

shell::ScreenDescription::Alert Coach::rest_over(long long frames_left) const {
    shell::ScreenDescription::Alert a;
    a.frames_left = frames_left;
    const long long set = shell_.globals.set;
    a.title = set < 1 || set > static_cast<long long>(spoken::exercises.size())
                  ? shell_.globals.title
                  : lang::fill(lang::tr(rest_over_words),
                               {std::to_string(set),
                                lang::tr(spoken::exercises.at(static_cast<std::size_t>(set - 1)))});
    a.sound = shell_.options.flag(save::option::sounds);
    if (shell_.options.flag(save::option::vibration) && shell_.platform.system.can_vibrate()) {
        a.vibrate_ms = rest_end_buzz_ms;
    }
    return a;
}

// A frame run late, after the app was out of sight, stays quiet: its moment has passed, and a
// notification told the user then.
void Coach::sound(Cue cue) {
    if (shell_.options.flag(save::option::sounds) && !shell_.runtime.unseen()) {
        shell_.platform.sound.cue(cue);
    }
}

void Coach::say(std::string_view text) {
    if (shell_.options.flag(save::option::voice) && !shell_.runtime.unseen()) {
        shell_.platform.speech.speak(text);
    }
}

void Coach::buzz(int milliseconds) {
    if (shell_.options.flag(save::option::vibration) && shell_.platform.system.can_vibrate() &&
        !shell_.runtime.unseen()) {
        shell_.platform.vibrator.vibrate(milliseconds);
    }
}

}  // namespace workout
