#pragma once

#include <string>

#include "shell/screen_description.h"
#include "shell/shell.h"

namespace workout {

// The workout's cues by ear and by touch: sounds, the voice and the vibrator, each behind the
// user's option for it. The screens say what happens; the coach decides what the user hears.
class Coach {
public:
    explicit Coach(shell::Shell& shell) : shell_(shell) {}

    // A set screen opens on `set` (1 to 3) with `reps` to do; `rest_ran_out` when it follows a
    // rest that counted down to its end rather than one the user cut short.
    void set_opens(long long set, long long reps, bool rest_ran_out);
    void rest_begins(long long seconds);
    // The rest has `seconds_left` to go, once a second: the last three are counted aloud.
    void rest_counts(long long seconds_left);
    void day_done();
    // What tells a user who is not looking that the rest is over, frames_left from now: its words
    // name the set it leads to, its sound and buzz follow the options as the rest's end does.
    shell::ScreenDescription::Alert rest_over(long long frames_left) const;

private:
    void sound(platform::Cue cue);
    void say(std::string_view text);
    void buzz(int milliseconds);

    shell::Shell& shell_;
};

}  // namespace workout
