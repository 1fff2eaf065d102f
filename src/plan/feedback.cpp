/*
 * Moves a progress code by at most one stage according to the rating, carrying into the next level
 * after stage 3, and pairs it with an end screen.
 */
#include "plan/feedback.h"

#include <algorithm>

namespace plan {

std::optional<Transition> feedback_transition(double code, FeedbackRating rating) {
    if (!is_progress_code(code)) {
        return std::nullopt;
    }
    const int l = code_level(code);
    const int s = code_stage(code);
    const int d = code_difficulty(code);
    switch (rating) {
        case FeedbackRating::too_hard:
            // Stage 1 is the floor, so 211 stays 211 and does not fall back into level 1.
            return Transition{make_code(l, std::max(1, s - 1), d), EndScreen::day_done};
        case FeedbackRating::just_right: return Transition{code, EndScreen::day_done};
        case FeedbackRating::too_easy:
            if (s < 3) {
                return Transition{make_code(l, s + 1, d), EndScreen::day_done};
            }
            if (l < 8) {
                // The new level starts at stage 1 with the difficulty kept: 232 becomes 312.
                return Transition{make_code(l + 1, 1, d), EndScreen::level_done};
            }
            return Transition{code, EndScreen::program_done};
    }
    return std::nullopt;
}

}  // namespace plan
