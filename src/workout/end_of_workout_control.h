#pragma once

#include <array>

#include <span>
#include <string>

#include "lang/catalogue.h"
#include "shell/button.h"
#include "shell/screen.h"

namespace workout {

using shell::Canvas;
using shell::Point;

// What the three screens after the rating share: the title header, a message, a guarded row of
// buttons (full version, Facebook post, continue to the records) and what each button does.
class EndOfWorkoutControl : public shell::Screen {
public:
    enum class Action { full_version, facebook_post, continue_on };
    using EndButton = shell::ActionButton<Action>;

    void created() override;
    void pressed(Point at) override;
    void drawn(Canvas& canvas) const override;
    shell::ScreenDescription description() const override;

protected:
    // The buttons in the order their tests run; they are drawn in the same order.
    EndOfWorkoutControl(shell::Shell& shell, std::span<const EndButton> buttons,
                        bool ends_posting_agents)
        : Screen(shell), buttons_(buttons), ends_posting_agents_(ends_posting_agents) {}

    virtual std::string message() const = 0;
    // Said when the screen opens.
    virtual std::string summary() const = 0;

    // The row of the level-done and program-done screens, which also offer a post.
    static constexpr std::array<EndButton, 3> buttons_with_post_{{
        {lang::mark("Full Version"), shell::Button::band(600, "fullversion"), Action::full_version},
        {lang::mark("Share on Facebook"), shell::Button::band(700, "fb"), Action::facebook_post},
        {lang::mark("Continue"), shell::Button::band(800, "continue"), Action::continue_on},
    }};

private:
    void act(Action action);

    std::span<const EndButton> buttons_;
    bool ends_posting_agents_;
};

}  // namespace workout
