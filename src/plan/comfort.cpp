/*
 * Compares a day's rating with the median of the days before it, and can hold back a rating that
 * would move the code up.
 */
#include "plan/comfort.h"

#include <algorithm>

namespace plan {

bool is_rating(long long value) {
    return value >= lowest_rating && value <= highest_rating;
}

std::optional<double> median_before(const std::vector<DayRating>& ratings, long long day) {
    std::vector<int> window;
    for (const DayRating& r : ratings) {
        // For day 20 this takes days 13 to 19; the day itself is left out.
        if (r.day >= day - flare_window_days && r.day < day) {
            window.push_back(r.rating);
        }
    }
    if (window.empty()) {
        return std::nullopt;
    }
    std::sort(window.begin(), window.end());
    const std::size_t n = window.size();
    // Sorted ratings 2, 3, 4, 6 give (3 + 4) / 2.0 = 3.5; an integer division would lose the half.
    return n % 2 == 1 ? window[n / 2] : (window[n / 2 - 1] + window[n / 2]) / 2.0;
}

bool is_flare(const std::vector<DayRating>& ratings, long long day) {
    const auto rated = std::find_if(ratings.begin(), ratings.end(),
                                    [day](const DayRating& r) { return r.day == day; });
    if (rated == ratings.end()) {
        return false;
    }
    const std::optional<double> median = median_before(ratings, day);
    // With a median of 3.5 the bar is 5.5: a 5 is no flare-up, a 6 is.
    return median && rated->rating >= *median + flare_rise;
}

std::optional<Transition> held_transition(double code, FeedbackRating rating) {
    return feedback_transition(
        code, rating == FeedbackRating::too_easy ? FeedbackRating::just_right : rating);
}

}  // namespace plan
