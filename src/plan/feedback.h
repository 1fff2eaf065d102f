#pragma once

#include <optional>

#include "plan/progress_code.h"

namespace plan {

enum class FeedbackRating { too_hard, just_right, too_easy };
enum class EndScreen { day_done, level_done, program_done };

struct Transition {
    ProgressCode code;
    EndScreen screen;
};

// How a rating moves a valid code, and which end screen follows; nothing for a value that is no
// code. The difficulty never changes and the level never goes down.
std::optional<Transition> feedback_transition(double code, FeedbackRating rating);

}  // namespace plan
