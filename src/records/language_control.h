#pragma once

#include "shell/screen.h"

namespace records {

using shell::Canvas;
using shell::Point;

// The languages the app speaks, each in its own name, the one in use marked. A press on one
// speaks it from then on and stores the choice; either that or Back leads to the options again.
class LanguageControl final : public shell::Screen {
public:
    using Screen::Screen;

    std::string_view name() const override { return "language_control"; }
    void created() override;
    void pressed(Point at) override;
    void drawn(Canvas& canvas) const override;
    shell::ScreenDescription description() const override;

private:
    void choose(std::string_view code);
};

}  // namespace records
