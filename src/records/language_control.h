#pragma once

#include <string_view>

#include "shell/controls.h"

namespace records {

using shell::Canvas;
using shell::Point;

// A language's code, or none for the way back.
struct LanguageAction {
    std::string_view code;
};

// The languages the app speaks, each in its own name, the one in use marked. A press on one
// speaks it from then on and stores the choice; either that or Back leads to the options again.
class LanguageControl final : public shell::ControlScreen<LanguageAction> {
public:
    using ControlScreen::ControlScreen;

    std::string_view name() const override { return "language_control"; }
    void created() override;
    void drawn(Canvas& canvas) const override;
    shell::ScreenDescription description() const override;

private:
    shell::ControlList<LanguageAction> controls() const override;
    void act(const LanguageAction& action) override;
};

}  // namespace records
