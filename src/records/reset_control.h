#pragma once

#include <array>

#include "lang/catalogue.h"
#include "shell/button.h"
#include "shell/screen.h"

namespace records {

using shell::Canvas;
using shell::Point;

// Asks whether everything saved is to be erased. Either answer restarts the app at the start
// menu; only confirm erases.
class ResetControl final : public shell::Screen {
public:
    using Screen::Screen;

    std::string_view name() const override { return "reset_control"; }
    void created() override;
    void pressed(Point at) override;
    void drawn(Canvas& canvas) const override;
    shell::ScreenDescription description() const override;

private:
    enum class Action { confirm, cancel };
    // Where the settings screen drew its reset and back buttons.
    static constexpr std::array<shell::ActionButton<Action>, 2> buttons_{{
        {lang::mark("Reset Everything"), shell::Button::band(700, "reset_everthing"),
         Action::confirm},
        {lang::mark("Main Menu"), shell::Button::band(800, "main_menu"), Action::cancel},
    }};

    void act(Action action);
};

}  // namespace records
