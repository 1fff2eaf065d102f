#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "plan/comfort.h"
#include "shell/screen.h"

namespace workout {

// The comfort ratings as the rules read them: each day's, oldest first.
std::vector<plan::DayRating> day_ratings(const shell::Shell& shell);

// After the workout's rating: asks how the back feels on the number pad, with Skip, and keeps the
// answer as the day's. Lives on through the end screens; draws nothing and goes once answered.
class CheckInControl final : public shell::Screen {
public:
    using Screen::Screen;

    std::string_view name() const override { return "check_in"; }
    shell::ClickOrder click_order() const override { return shell::ClickOrder::none; }
    void created() override;
    void dialog_answered(const shell::DialogAnswer& answer) override;

private:
    void ask();
    int question_ = 0;
};

// As a workout starts after a flare-up: says so and offers to hold the level for it. Draws
// nothing and goes once answered.
class FlareOfferControl final : public shell::Screen {
public:
    FlareOfferControl(shell::Shell& shell, long long day, int rating)
        : Screen(shell), day_(day), rating_(rating) {}

    std::string_view name() const override { return "flare_offer"; }
    shell::ClickOrder click_order() const override { return shell::ClickOrder::none; }
    void created() override;
    void dialog_answered(const shell::DialogAnswer& answer) override;

private:
    long long day_;
    int rating_;
    int question_ = 0;
};

// As a workout starts, with the check-in on: the flare-up offer for the last rated day, once, and
// the rest line when that rating was high, once a day.
void offer_comfort_steps(shell::Shell& shell);

// Shows the rest line once a day when the rating suggests a rest.
void suggest_rest(shell::Shell& shell, int rating);

// Whether the workout's rating holds the level this time, and clears the hold once it has.
bool take_hold(shell::Shell& shell);

}  // namespace workout
