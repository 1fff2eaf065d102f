#pragma once

#include "shell/screen.h"

namespace records {

using shell::Canvas;
using shell::Point;

// The settings: the difficulty and the level the user stands at, each changeable by hand and
// stored at once; leads back to the start menu, on to the options or to the reset. No input guard.
class SettingControl final : public shell::Screen {
public:
    using Screen::Screen;

    std::string_view name() const override { return "setting_control"; }
    void created() override;
    void pressed(Point at) override;
    void drawn(Canvas& canvas) const override;
    shell::ScreenDescription description() const override;

    enum class Kind { back, difficulty, level, options, reset };
    struct Action {
        Kind kind;
        int choice;  // the difficulty (1 to 3) or level (1 to 8) a choice button gives
    };

private:
    void act(Action action);
};

}  // namespace records
