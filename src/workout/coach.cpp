#include "workout/coach.h"

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "save/options.h"

namespace workout {

namespace {

using platform::Cue;

// Everything the coach says, in one place, so that it can be put into other languages as a whole:
// whole sentences with named gaps, each count in its singular and its plural.
namespace spoken {
constexpr std::array<std::string_view, 3> exercises{"lower back", "neck", "upper back"};
constexpr std::string_view set_one = "Set {set} of 3, {exercise}. {reps} repetition.";
constexpr std::string_view set_many = "Set {set} of 3, {exercise}. {reps} repetitions.";
constexpr std::string_view rest_one = "Rest for {seconds} second.";
constexpr std::string_view rest_many = "Rest for {seconds} seconds.";
constexpr std::string_view praise = "Well done! That's today's workout.";
}  // namespace spoken

// The rest's last seconds, each counted with a tick.
constexpr long long countdown_from = 3;
// A short buzz when a rest runs out; a longer one, felt from the floor, when the day is done.
constexpr int rest_end_buzz_ms = 200;
constexpr int day_done_buzz_ms = 600;

struct Gap {
    std::string_view name;
    std::string value;
};

// The sentence with each {name} in it replaced by its value.
std::string fill(std::string_view sentence, std::initializer_list<Gap> gaps) {
    std::string out;
    while (!sentence.empty()) {
        const std::size_t open = sentence.find('{');
        const std::size_t close = sentence.find('}', open);
        if (open == std::string_view::npos || close == std::string_view::npos) {
            break;
        }
        out += sentence.substr(0, open);
        const std::string_view name = sentence.substr(open + 1, close - open - 1);
        for (const Gap& gap : gaps) {
            if (gap.name == name) {
                out += gap.value;
            }
        }
        sentence.remove_prefix(close + 1);
    }
    out += sentence;
    return out;
}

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
    say(fill(reps == 1 ? spoken::set_one : spoken::set_many,
             {{"set", std::to_string(set)},
              {"exercise", std::string(spoken::exercises.at(static_cast<std::size_t>(set - 1)))},
              {"reps", std::to_string(reps)}}));
}

void Coach::rest_begins(long long seconds) {
    say(fill(seconds == 1 ? spoken::rest_one : spoken::rest_many,
             {{"seconds", std::to_string(seconds)}}));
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
    say(spoken::praise);
    buzz(day_done_buzz_ms);
}

void Coach::sound(Cue cue) {
    if (shell_.options.flag(save::option::sounds)) {
        shell_.platform.sound.cue(cue);
    }
}

void Coach::say(std::string_view text) {
    if (shell_.options.flag(save::option::voice)) {
        shell_.platform.speech.speak(text);
    }
}

void Coach::buzz(int milliseconds) {
    if (shell_.options.flag(save::option::vibration) && shell_.platform.system.can_vibrate()) {
        shell_.platform.vibrator.vibrate(milliseconds);
    }
}

}  // namespace workout
