#pragma once

#include <array>
#include <optional>
#include <string>

#include "plan/feedback.h"
#include "shell/screen.h"

namespace workout {

using shell::Canvas;
using shell::Point;

// Closes a training day: books it when it opens (day count, next training day, day log, reminder),
// then takes the rating that moves the user on and opens the end screen the rule names.
class FeedbackControl final : public shell::Screen {
public:
    using Screen::Screen;

    std::string_view name() const override { return "feedback_control"; }
    void created() override;
    void pressed(Point at) override;
    void drawn(Canvas& canvas) const override;
    shell::ScreenDescription description() const override;

private:
    void book_day();
    void rate(plan::FeedbackRating rating);

    std::string date_;  // the day's date text, as logged
};

}  // namespace workout
