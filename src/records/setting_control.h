#pragma once

#include "shell/controls.h"

namespace records {

using shell::Canvas;
using shell::Point;

struct SettingAction {
    enum class Kind { back, difficulty, level, options, reset } kind;
    int choice;  // the difficulty (1 to 3) or level (1 to 8) a choice button gives
};

// The settings: the difficulty and the level the user stands at, each changeable by hand and
// stored at once; leads back to the start menu, on to the options or to the reset. No input guard.
class SettingControl final : public shell::ControlScreen<SettingAction> {
public:
    using ControlScreen::ControlScreen;

    std::string_view name() const override { return "setting_control"; }
    void created() override;
    void drawn(Canvas& canvas) const override;
    shell::ScreenDescription description() const override;

    using Action = SettingAction;
    using Kind = SettingAction::Kind;

private:
    shell::ControlList<Action> controls() const override;
    void act(const Action& action) override;
};

}  // namespace records
