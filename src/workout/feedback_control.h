#pragma once

#include <optional>
#include <string>

#include "plan/feedback.h"
#include "shell/controls.h"

namespace workout {

using shell::Canvas;
using shell::Point;

// Closes a training day: books it once it has shown (day count, next training day, day log,
// reminder), then takes the rating that moves the user on and opens the end screen the rule names.
class FeedbackControl final : public shell::ControlScreen<plan::FeedbackRating> {
public:
    using ControlScreen::ControlScreen;
    // `owed`: the reps of the last set, which this screen adds to the record with the day.
    FeedbackControl(shell::Shell& shell, long long owed) : ControlScreen(shell), owed_(owed) {}

    std::string_view name() const override { return "feedback_control"; }
    void created() override;
    void timer(int n) override;
    // Closed in the frame that opened it, the day is still booked.
    void run_ends() override { book_day(); }
    void drawn(Canvas& canvas) const override;
    shell::ScreenDescription description() const override;

private:
    shell::ControlList<plan::FeedbackRating> controls() const override;
    void act(const plan::FeedbackRating& rating) override;
    // Both, whichever comes first: a rating, the run's end, or the frames after this one opened.
    void book_day();
    void book_record();
    void book_reminder();
    void ask_about_reminders();

    std::string date_;  // the day's date text, as logged
    double finished_at_ = 0;
    std::optional<long long> owed_;
    bool booked_ = false;
    bool reminder_booked_ = false;
    bool asked_ = false;
};

}  // namespace workout
