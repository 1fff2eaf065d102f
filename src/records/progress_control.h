#pragma once

#include <string>
#include <vector>

#include "records/progress_figures.h"
#include "shell/screen.h"

namespace records {

using shell::Canvas;
using shell::Point;

// The progress screen of the record scene: the weekly streak and this week against its target, a
// month calendar of the training days (the current month, and the earlier ones by its arrows) and
// the reps of the last twelve weeks as bars. Opened from record page 1, and leads back to it.
class ProgressControl final : public shell::Screen {
public:
    using Screen::Screen;

    std::string_view name() const override { return "progress_control"; }
    void created() override;
    void pressed(Point at) override;
    void drawn(Canvas& canvas) const override;
    // Its streak and weeks follow the day, so it looks at the clock once a minute.
    std::optional<long long> frames_to_change() const override { return 60 * 30; }
    shell::ScreenDescription description() const override;

    enum class Action { back, previous_month, next_month };

private:
    // The figures of today, worked out again when the day changes while the screen is open.
    void follow_today() const;
    bool has_previous_month() const;
    bool has_next_month() const;
    void draw_calendar(Canvas& canvas) const;
    void draw_chart(Canvas& canvas) const;
    std::string streak_text() const;
    std::string week_text() const;
    std::string month_text() const;
    std::string chart_text() const;
    // Empty while the check-in is off or nothing was ever rated.
    std::string comfort_text() const;

    progress::Training training_;
    std::map<long long, int> ratings_;  // each day's comfort rating
    bool comfort_ = false;              // the check-in on and something rated
    progress::Weekday first_day_ = progress::Weekday::monday;
    int month_ = 1;  // the month the calendar shows
    int year_ = 1970;
    mutable long long today_ = 0;
    mutable progress::Streak streak_;
    mutable std::array<progress::WeekReps, progress::chart_weeks> weeks_{};
};

}  // namespace records
