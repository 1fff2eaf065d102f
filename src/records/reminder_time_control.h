#pragma once

#include <string_view>

#include "shell/controls.h"

namespace records {

struct ReminderTimeAction {
    enum class Kind { after_workouts, at_a_time, earlier, later, day, back } kind;
    int day = 0;  // a weekday, 0 Monday, that a day press turns on or off
};

// When reminders come: two days after each workout (as ever), or at a time of day on the chosen
// weekdays. Each change is stored at once and moves the one booked reminder. Opened from the
// options screen's Reminders line, and leads back to it.
class ReminderTimeControl final : public shell::ControlScreen<ReminderTimeAction> {
public:
    using ControlScreen::ControlScreen;
    using Action = ReminderTimeAction;

    std::string_view name() const override { return "reminder_time_control"; }
    void created() override;
    void drawn(shell::Canvas& canvas) const override;
    shell::ScreenDescription description() const override;

private:
    shell::ControlList<Action> controls() const override;
    void act(const Action& action) override;
};

}  // namespace records
