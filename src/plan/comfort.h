#pragma once

// What the app makes of how the user says their back feels: it points out a flare-up and offers
// to hold the level, and after a high rating suggests a rest. It informs and proposes; the
// programme's own rules stay as they are.

#include <optional>
#include <vector>

#include "plan/feedback.h"

namespace plan {

// A day's rating, 0 (no pain) to 10 (worst), on a day counted in calendar days.
struct DayRating {
    long long day = 0;
    int rating = 0;
};
constexpr int lowest_rating = 0;
constexpr int highest_rating = 10;
// Two points on the 0 to 10 scale is the smallest change that matters in low-back pain.
constexpr int flare_rise = 2;
constexpr int flare_window_days = 7;
constexpr int rest_rating = 8;

bool is_rating(long long value);

// The median of the ratings of the 7 calendar days before day (a day not rated counts nothing);
// nothing when none of them was rated. ratings: one a day, in any order.
std::optional<double> median_before(const std::vector<DayRating>& ratings, long long day);

// A flare-up: the day was rated at least 2 above the median of the 7 days before it.
// Without a rating in those days there is nothing to compare with, so no flare-up.
bool is_flare(const std::vector<DayRating>& ratings, long long day);

// A rating high enough to suggest a rest day, and a doctor if it goes on.
constexpr bool suggests_rest(int rating) {
    return rating >= rest_rating;
}

// The workout after a flare-up, held at its level: a rating that would move the code up keeps it
// (as Just Right does), any other moves it as ever.
std::optional<Transition> held_transition(double code, FeedbackRating rating);

}  // namespace plan
